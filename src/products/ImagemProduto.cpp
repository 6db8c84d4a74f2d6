#include "products/ImagemProduto.h"
#include "platform/sys/GravaArquivo.h"
#include "platform/sys/Photo.h"
#include "products/CadProdutoDados.h"
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

QString ImagemDoProduto(const QString& dirImagens, int codigo)
{
    const QString nome = ArquivoImagemProduto(dirImagens, codigo);
    const QString existente = findFileNoCase(nome);
    return existente.isEmpty() ? nome : existente;
}

QString TrocaImagemProduto(const QString& dirImagens, int codigo, const QString& escolhido)
{
    const QString destino = ImagemDoProduto(dirImagens, codigo);
    const QFileInfo de(escolhido), para(destino);
    if (para.exists() && de.exists() && de.canonicalFilePath() == para.canonicalFilePath()) return {};
    auto falha = [&](const QString& motivo) {
        return u"Não foi possível copiar a imagem "_s + escolhido + u" para "_s + destino + u": "_s + motivo;
    };
    QFile origem(escolhido);
    if (!de.isFile() || !origem.open(QIODevice::ReadOnly)) return falha(de.isFile() ? origem.errorString() : u"arquivo não encontrado"_s);
    const QByteArray bytes = origem.readAll();
    if (origem.error() != QFileDevice::NoError) return falha(origem.errorString());
    // a temporary file beside the picture takes its place only when every byte went in
    QString motivo;
    if (!GravaArquivo(destino, bytes, &motivo)) return falha(motivo);
    return {};
}

QString ExcluiImagemProduto(const QString& dirImagens, int codigo)
{
    const QString atual = findFileNoCase(ArquivoImagemProduto(dirImagens, codigo));
    if (atual.isEmpty()) return {};
    QFile f(atual);
    if (!f.remove()) return u"Não foi possível excluir a imagem "_s + atual + u": "_s + f.errorString();
    return {};
}

} // namespace pcp::products

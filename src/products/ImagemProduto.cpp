#include "products/ImagemProduto.h"
#include "platform/sys/Photo.h"
#include "products/CadProdutoDados.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // QSaveFile writes a temporary file in the picture's folder and renames it over the picture
    QSaveFile novo(destino);
    if (!novo.open(QIODevice::WriteOnly)) return falha(novo.errorString());
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = origem.read(buf, sizeof buf);
        if (n < 0) {
            novo.cancelWriting();
            return falha(origem.errorString());
        }
        if (n == 0) break;
        if (novo.write(buf, n) != n) {
            novo.cancelWriting();
            return falha(novo.errorString());
        }
    }
    if (!novo.commit()) return falha(novo.errorString());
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

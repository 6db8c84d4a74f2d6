#include "shipping/ArquivoTexto.h"
#include "platform/sys/GravaArquivo.h"
#include "platform/text/Dates.h"
#include "platform/text/Format.h"
#include "platform/text/StrUtil.h"
#include "platform/text/Win1252.h"
#include <QSaveFile>
#include <cerrno>

namespace pcp::shipping {

namespace {
// Text gathered before it is encoded and written, so the codec runs on large pieces.
constexpr qsizetype kBloco = 256 * 1024;
} // namespace

void LinhaFixa::separa()
{
    if (!primeira_) linha_ += proximo_;
    primeira_ = false;
    proximo_ = QStringLiteral("  ");
}

LinhaFixa& LinhaFixa::coluna(const QString& entrada, int largura)
{
    separa();
    // counted as the file will hold it: a letter and its combining accent are one character there
    const QString valor = entrada.normalized(QString::NormalizationForm_C);
    linha_ += valor;
    const qsizetype falta = largura - ContaCaracteres(valor);
    if (falta > 0) linha_.resize(linha_.size() + falta, u' ');
    return *this;
}

LinhaFixa& LinhaFixa::texto(const QString& valor)
{
    separa();
    linha_ += valor;
    return *this;
}

LinhaFixa& LinhaFixa::separador(const QString& s)
{
    proximo_ = s;
    return *this;
}

QString Numero5(qint64 v)
{
    const QString digitos = QString::number(v < 0 ? -v : v).rightJustified(5, u'0');
    return v < 0 ? u'-' + digitos : digitos;
}

QString Valor10(double v) { return Format(QStringLiteral("%10.2n"), {v}); }

QString DataArquivo(const QDate& d) { return d.isValid() ? DateToStr(d) : QString(); }

ArquivoTexto::ArquivoTexto(const QString& caminho) : caminho_(caminho), f_(std::make_unique<QSaveFile>(caminho))
{
    if (!f_->open(QIODevice::WriteOnly))
        throw FalhaArquivo(QStringLiteral("Erro na abertura do Arquivo %1 - %2").arg(int(f_->error())).arg(f_->errorString()));
    pendente_.reserve(kBloco + 1024);
}

// Without conclui() the temporary file goes and the file of that name is not touched.
ArquivoTexto::~ArquivoTexto() = default;

void ArquivoTexto::falhaGravacao(const QString& motivo)
{
    const QString texto = QStringLiteral("Erro ao gravar no Arquivo %1 - %2").arg(int(f_->error())).arg(motivo);
    f_->cancelWriting();
    throw FalhaArquivo(texto);
}

void ArquivoTexto::descarrega()
{
    if (pendente_.isEmpty()) return;
    const QByteArray bytes = ToWin1252(pendente_);
    pendente_.clear();
    errno = 0;
    if (f_->write(bytes) != bytes.size() || f_->error() != QFileDevice::NoError) falhaGravacao(MotivoDaFalha(*f_, errno));
}

void ArquivoTexto::gravaLinha(const QString& linha)
{
    pendente_ += linha;
    pendente_ += QStringLiteral("\r\n");
    if (pendente_.size() >= kBloco) descarrega();
}

void ArquivoTexto::conclui()
{
    descarrega();
    QString motivo;
    if (!ConcluiArquivo(*f_, &motivo)) falhaGravacao(motivo);
}

} // namespace pcp::shipping

#include "printing/PlanilhaTexto.h"
#include <QFile>
#include <xlsxwriter.h>

namespace pcp {

bool FechaPlanilha(lxw_workbook* wb, lxw_worksheet* ws, const QVector<int>& larguras, const QString& titulo,
                   const QString& arquivo, QString* erro)
{
    for (int c = 0; c < larguras.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(2, larguras[c]) + 1.5, nullptr);
    QByteArray tituloUtf8 = titulo.toUtf8();
    char autor[] = "PCP";
    lxw_doc_properties props{};
    props.title = tituloUtf8.data();
    props.author = autor;
    workbook_set_properties(wb, &props);
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(arquivo, QString::fromUtf8(lxw_strerror(e)));
        return false;
    }
    return true;
}

PlanilhaTexto::PlanilhaTexto(const QString& arquivo, const QString& titulo) : arquivo_(arquivo), titulo_(titulo)
{
    wb_ = workbook_new(QFile::encodeName(arquivo).constData());
    if (!wb_) {
        erro_ = QStringLiteral("Não foi possível criar a planilha %1").arg(arquivo);
        return;
    }
    ws_ = workbook_add_worksheet(wb_, nullptr);
    texto_ = workbook_add_format(wb_);
    format_set_num_format(texto_, "@");
}

PlanilhaTexto::~PlanilhaTexto()
{
    if (wb_) fecha();
}

void PlanilhaTexto::escreve(const QStringList& celulas, lxw_format* formato)
{
    if (!ws_) return;
    if (largura_.size() < celulas.size()) largura_.resize(celulas.size());
    for (int c = 0; c < celulas.size(); ++c) {
        // an empty cell still carries the text format, so what is typed there later stays text
        if (celulas[c].isEmpty())
            worksheet_write_blank(ws_, linha_, lxw_col_t(c), formato);
        else
            worksheet_write_string(ws_, linha_, lxw_col_t(c), celulas[c].toUtf8().constData(), formato);
        largura_[c] = std::max(largura_[c], int(celulas[c].size()));
    }
    ++linha_;
}

void PlanilhaTexto::titulos(const QStringList& t) { escreve(t, nullptr); }

void PlanilhaTexto::linha(const QStringList& celulas) { escreve(celulas, texto_); }

bool PlanilhaTexto::fecha()
{
    if (!wb_) return false;
    lxw_workbook* wb = wb_;
    wb_ = nullptr;
    const bool ok = FechaPlanilha(wb, ws_, largura_, titulo_, arquivo_, &erro_);
    ws_ = nullptr;
    return ok;
}

} // namespace pcp

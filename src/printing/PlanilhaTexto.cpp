#include "printing/PlanilhaTexto.h"
#include <QFile>
#include <xlsxwriter.h>

namespace pcp {

PlanilhaTexto::PlanilhaTexto(const QString& arquivo, const QString& titulo) : arquivo_(arquivo), titulo_(titulo.toUtf8())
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
    for (int c = 0; c < largura_.size(); ++c)
        worksheet_set_column(ws_, lxw_col_t(c), lxw_col_t(c), std::max(2, largura_[c]) + 1.5, nullptr);
    char autor[] = "PCP";
    lxw_doc_properties props{};
    props.title = titulo_.data();
    props.author = autor;
    workbook_set_properties(wb_, &props);
    const lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    ws_ = nullptr;
    if (e != LXW_NO_ERROR) {
        erro_ = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(arquivo_, QString::fromUtf8(lxw_strerror(e)));
        return false;
    }
    return true;
}

} // namespace pcp

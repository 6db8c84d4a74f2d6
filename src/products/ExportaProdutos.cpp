#include "products/ExportaProdutos.h"
#include "platform/db/DisplayText.h"
#include "printing/PlanilhaTexto.h"

namespace pcp::products {

bool ExportaListaProdutos(db::Dataset& lista, const QList<ColunaExportada>& colunas, const QString& arquivo, QString* erro)
{
    PlanilhaTexto p(arquivo, kTituloExportacaoProdutos);
    if (!p.aberta()) {
        if (erro) *erro = p.erro();
        return false;
    }
    QStringList titulos;
    QList<db::Field> campos;
    for (const ColunaExportada& c : colunas) {
        titulos << c.titulo;
        campos << lista.FindField(c.campo);   // a look-up column the table lacks stays empty
    }
    p.titulos(titulos);
    const db::Bookmark onde = lista.GetBookmark();
    lista.DisableControls();
    try {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            QStringList linha;
            for (const db::Field& f : campos) linha << (f.isValid() ? db::displayText(f.Kind(), f.Value()) : QString());
            p.linha(linha);
        }
    } catch (...) {
        lista.GotoBookmark(onde);
        lista.EnableControls();
        throw;
    }
    lista.GotoBookmark(onde);
    lista.EnableControls();
    if (!p.fecha()) {
        if (erro) *erro = p.erro();
        return false;
    }
    return true;
}

} // namespace pcp::products

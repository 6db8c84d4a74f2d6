#include "planning/telas/RelProducaoPorRemessa.h"
#include "planning/ProducaoPorRemessa.h"
#include "planning/telas/ScreenSupport.h"
#include <QLineEdit>

namespace pcp::planning {

TfoRelProducaoPorRemessa::TfoRelProducaoPorRemessa(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(QStringLiteral("TfoRelProducaoPorRemessa"), QStringLiteral("Produção por remessa"), okCancelar(), parent),
      db_(db), filial_(filial)
{
    edRemessaIni = campoTexto(QStringLiteral("Remessa inicial"), QStringLiteral("edRemessaIni"), 9, QStringLiteral("0"));
    edRemessaFim = campoTexto(QStringLiteral("Remessa final"), QStringLiteral("edRemessaFim"), 9, QStringLiteral("999999"));
    btnOK = botaoExecuta();
    btnCancelar = botaoFecha();
}

void TfoRelProducaoPorRemessa::formShow() { edRemessaIni->setFocus(); }

void TfoRelProducaoPorRemessa::executa()
{
    // the range is read as whole numbers before anything is asked
    int ini = 0, fim = 0;
    for (auto [e, v] : {std::pair{edRemessaIni, &ini}, {edRemessaFim, &fim}})
        if (!leInteiro(e, v)) return;
    db::Database* db = db_;
    int filial = filial_;
    if (!EmpresaEFilial(db, filial)) return;
    const QString titulo = QStringLiteral("RELATORIO DE PRODUCAO POR REMESSA DE %1 A %2").arg(edRemessaIni->text(), edRemessaFim->text());
    Emissao e;
    e.fechaAoFim = true;
    emite(e, [&](RelatorioTexto& rel) { EscreveProducaoPorRemessa(rel, LeProducaoPorRemessa(*db, filial, ini, fim), titulo); });
}

} // namespace pcp::planning

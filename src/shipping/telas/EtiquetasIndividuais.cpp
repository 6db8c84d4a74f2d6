/*
 * Two screens take the same range of programmes and talões and issue individual box labels, one as
 * text and the other as a graphic report. Both stop if the four fields cannot be read as integers,
 * and both build the range with faixaDe. The text screen reads its data while emitting and warns
 * afterwards; the graphic one confirms, reads, and only then builds the report to show.
 */
#include "shipping/telas/EtiquetasIndividuais.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Report.h"
#include "shipping/EtiquetasBarras.h"
#include "shipping/EtiquetasIndividuais.h"
#include <QLineEdit>

namespace pcp::shipping {

namespace {

const QList<std::pair<QString, QString>> kFaixa{{QStringLiteral("Remessa"), QStringLiteral("0")},
                                                 {QStringLiteral("A"), QStringLiteral("999999")},
                                                 {QStringLiteral("Talão Inicial"), QStringLiteral("0")},
                                                 {QStringLiteral("Talão Final"), QStringLiteral("999999")}};

// Needs four values in the order Edit1 to Edit4; both callers return before this when leInteiros
// fails.
data::FaixaTaloes faixaDe(const QList<int>& v) { return {v[0], v[1], v[2], v[3]}; }

} // namespace

TfoEtiquetaCaixaIndividual::TfoEtiquetaCaixaIndividual(db::Database* db, int filial, QWidget* parent)
    : TelaEtiquetas(QStringLiteral("TfoEtiquetaCaixaIndividual"), QStringLiteral("Etiquetas Caixa Individual"), kFaixa, db, filial, parent)
{
}

void TfoEtiquetaCaixaIndividual::executa()
{
    QList<int> v;
    if (!leInteiros({Edit1, Edit2, Edit3, Edit4}, v)) return;
    Emissao e;
    e.textoNormal = true;
    e.fechaAoFim = true;
    db::Database& db = banco();
    const int f = filial();
    QString aviso;
    // The lambda fills aviso during the emission, and the test after it reads the text only once
    // emite has returned true, so a failed emission shows no warning about sizes.
    if (emite(e, [&](RelatorioTexto& rel) {
            const EtiquetasIndividuais etiquetas = LeEtiquetasIndividuais(db, f, faixaDe(v));
            EscreveEtiquetasIndividuais(rel, etiquetas);
            aviso = etiquetas.aviso();
        })
        && !aviso.isEmpty())
        gui::Messages::warning(aviso);
}

TfoEtiqCaixaIndivXVD::TfoEtiqCaixaIndivXVD(db::Database* db, int filial, QWidget* parent)
    : TelaEtiquetas(QStringLiteral("TfoEtiqCaixaIndivXVD"), QStringLiteral("Etiquetas Caixa Individual"), kFaixa, db, filial, parent)
{
}

void TfoEtiqCaixaIndivXVD::executa()
{
    QList<int> v;
    if (!leInteiros({Edit1, Edit2, Edit3, Edit4}, v)) return;
    // Asked before the reading, so a refusal costs no query.
    if (!gui::Messages::yesNo(QStringLiteral("Confirma Emissao"))) return;
    QList<LinhaEtiquetas> linhas;
    if (!protegido([&] { linhas = LeEtiquetasBarras(banco(), filial(), faixaDe(v)); })) return;
    // Without rows the user gets a message instead of an empty preview.
    if (linhas.isEmpty()) {
        gui::Messages::info(kSemTaloes);
        return;
    }
    const auto r = RelatorioEtiquetasBarras(linhas, Run().cDirImagens);
    visualiza(*r, {});
}

} // namespace pcp::shipping

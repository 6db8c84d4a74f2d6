#pragma once
// The corrugated-box label layout: Letter portrait, one band per page holding an upper and a
// lower label. Made once at start-up and reused by every run of the label screen.
//
// Positions are the layout's own units, one point (1/72 inch, 0.3528 mm): two labels of 380
// units (268 mm) fit the 277.4 mm between the 1 mm margins of a Letter page, and the band's 445
// units (157 mm) the 195.9 mm between the 10 mm side margins.
#include "platform/report/DisplayList.h"
#include "shipping/RotuloCorrugado.h"
#include <QObject>
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::shipping {

// The layout's unit in millimetres.
inline constexpr double UnidadeRotulo = 25.4 / 72;

class TQRRotuloCaixaCorrugada : public QObject {
    Q_OBJECT
public:
    explicit TQRRotuloCaixaCorrugada(QObject* parent = nullptr);
    ~TQRRotuloCaixaCorrugada() override;

    // The pages of labels of a run laid out: `empresa` on each label's company line; a page
    // without a lower label prints the upper one alone (the band one label high).
    report::Document Prepara(const QList<PaginaRotulos>& paginas, const QString& empresa, const std::optional<Destinatario>& destino);

    report::Report& relatorio() { return *rep_; }

private:
    std::unique_ptr<report::Report> rep_;
};

// The layout made at start-up (nullptr before, and in runs that did not make it).
extern TQRRotuloCaixaCorrugada* QRRotuloCaixaCorrugada;

} // namespace pcp::shipping

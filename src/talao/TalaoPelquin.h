#pragma once
// The talão of installation 130: one A4 page per talão, the materials of the order item's
// production order with what the talão consumes of each, the pairs of sizes 33 to 40, the
// photo and the tear-off coupons of the stations.
#include "talao/TalaoQuadro.h"
#include <QHash>
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::talao {

// The material textos of the page, in the work table's order.
const QStringList& SlotsPelquin();

struct LinhaTalaoPelquin {
    int numTalao = 0;
    int cliente = 0;
    QString referencia, obsPed, fantasia;
    QHash<QString, QString> textos;        // by slot name; absent: empty
    QHash<QString, double> consumos;      // the slot's consumption for the talão, at four decimals
    QVector<double> q = QVector<double>(8, 0);   // sizes "33" … "40"
    double total = 0;                     // every size
};

// The reading needs the order items, their production orders with the consumption per size,
// and the customers. A talão whose order item or production order is missing has no materials.
// A line of 0 per pair takes, for each size of the talão, that size's consumption times its
// pairs.
QList<LinhaTalaoPelquin> MontaTalaoPelquin(const LeituraTalao& l);

struct ImpressaoPelquin {
    QString nomeFilial;        // the page's head
    QString dirFotos;          // <dir>/<reference>.jpg
};
std::unique_ptr<report::Report> RelatorioTalaoPelquin(const QList<LinhaTalaoPelquin>& taloes, const ImpressaoPelquin& i);

} // namespace pcp::talao

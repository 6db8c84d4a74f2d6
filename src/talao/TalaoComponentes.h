#pragma once
// The talões with components and sector coupons: installations 225 and 409 (the components of
// the order item's production order, two talões an A4 page, the counter "n/N") and the bag
// makers 184, 192, 203 and 301 (the components of the product's sheet, two a page). Both fill
// the rows of one work table: nine size columns, up to 30 components, up to nine sectors.
#include "talao/TalaoQuadro.h"
#include <QDate>
#include <memory>

namespace pcp::db { class Database; }

namespace pcp::talao {

inline constexpr int ColunasComponentes = 9;
inline constexpr int MaxComponentes = 30;
inline constexpr int MaxSetores = 9;

struct ComponenteTalao {
    QString nome;
    double consumo = 0;        // for the whole talão, at four decimals
    QString unidade;
};

struct LinhaTalaoComponentes {
    int numTalao = 0;
    int programa = 0;
    int cliente = 0;
    QString modelo, remessa, material, cor, pedido, obsPed, nomeCliente;
    QString foto;              // the photo's name
    QDate entrega;
    GradeTalao grade;
    QList<ComponenteTalao> componentes;   // at most MaxComponentes
    QStringList setores;                  // at most MaxSetores coupon titles
};

struct TalaoComponentes {
    ColunasTamanhos colunas;
    QList<LinhaTalaoComponentes> taloes;
    AvisosTalao avisos;
};

// What the layouts take from the run beside the rows.
struct ImpressaoTalao {
    QString nomeFilial;
    QString dirDados;          // where the photos are
};

// 225/409: components of the production order (0 per pair gives the talão's pairs), the
// product's internal rails of its sheet without complement, the sheet's observation.
TalaoComponentes MontaTalaoVelstrandor(const LeituraTalao& l);
std::unique_ptr<report::Report> RelatorioTalaoVelstrandor(const TalaoComponentes& t, const ImpressaoTalao& i);
// What 225/409 read of the database beside the talão rows.
OQueLer LeituraVelstrandor();
// The same print over a range of the database read, built and laid out `porFatia` talões at a
// time (the range counted first, N of the counter with it). Reading errors come from the
// layout's walk.
EmissaoTalao EmiteTalaoVelstrandor(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const ImpressaoTalao& i,
                                   int porFatia = TaloesPorFatia);

// Bags: components of the sheet, rails of the sheet's list (an empty or malformed list gives no
// coupon; at most ten codes), the order header's observation and delivery.
TalaoComponentes MontaTalaoBolsas(const LeituraTalao& l);
std::unique_ptr<report::Report> RelatorioTalaoBolsas(const TalaoComponentes& t, const ImpressaoTalao& i);
OQueLer LeituraBolsas();
EmissaoTalao EmiteTalaoBolsas(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const ImpressaoTalao& i,
                              int porFatia = TaloesPorFatia);

} // namespace pcp::talao

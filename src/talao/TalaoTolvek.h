#pragma once
// The talão of installation 168: four talões a Letter page, the material slots of the sheet,
// 13 size columns set at run time and the "Setor" text beside the grid.
#include "talao/TalaoQuadro.h"
#include <memory>

namespace pcp::db { class Database; }

namespace pcp::talao {

inline constexpr int ColunasTolvek = 13;

struct LinhaTalaoTolvek {
    int numTalao = 0;
    QString modelo, remessa;
    SlotsMateriais materiais;      // cut to the widths of the work table
    GradeTalao grade;
};

struct TalaoTolvek {
    ColunasTamanhos colunas;
    QList<LinhaTalaoTolvek> taloes;
    AvisosTalao avisos;
};

// One ticket per talão of the reading, in reading order.
TalaoTolvek MontaTalaoTolvek(const LeituraTalao& l);

// The report "Rep1": one 67.9 mm band per talão; `setor` prints beside every size grid.
std::unique_ptr<report::Report> RelatorioTalaoTolvek(const TalaoTolvek& t, const QString& setor);

// The same print over a range of the database read, built and laid out `porFatia` talões at a
// time (the range counted first). Reading errors come from the layout's walk.
EmissaoTalao EmiteTalaoTolvek(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const QString& setor,
                              int porFatia = TaloesPorFatia);

} // namespace pcp::talao

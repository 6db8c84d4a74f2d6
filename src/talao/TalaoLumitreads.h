#pragma once
// The talão of installation 196: each talão once for every rail sector that gets a copy (the
// branch's rails, or one chosen sector), with the photo, the order and its delivery, the upper
// materials, eleven other slots, sizes 33 to 40 and the sector's name.
#include "talao/TalaoQuadro.h"
#include <QDate>
#include <array>
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::talao {

struct SlotsLumitreads {
    QString material, cor, pesponto, forro, taloneira, etiqueta, fachete, sola, cadarco, carimbo, salto, palmilha;
};
// The slots of a sheet, each text with its own prefix ("SOLA " + colour …); the last line of a
// slot wins, the upper materials are joined by " / ".
SlotsLumitreads PreencheSlotsLumitreads(const QList<LinhaFicha>& linhas);

struct CopiaSetor {
    int numTalao = 0, setor = 0, produto = 0;
    std::optional<int> pedido;   // none when the order item is not found
    QString modelo, remessa, nomeSetor;
    QDate entrega;
    SlotsLumitreads materiais;
    std::array<double, 8> q{};   // sizes 33 … 40
    double total() const;
};

// The copies in the order talão, then sector. `setor` 0: one copy per rail of the branch in code
// order (the reading's rails); another code: one copy for that sector. The reading needs the
// sheet lines, the order items and the branch's rails. A size that is not a whole number, or
// outside 33 … 40, is in no column.
QList<CopiaSetor> MontaTalaoLumitreads(const LeituraTalao& l, int setor);

// The sector list of the screen: "00-TODOS" (code 0), then "%2.2d-" + description of each rail.
QList<std::pair<QString, int>> ListaSetores(const QList<Trilho>& trilhos);

std::unique_ptr<report::Report> RelatorioTalaoLumitreads(const QList<CopiaSetor>& c, const QString& dirFotos);

} // namespace pcp::talao

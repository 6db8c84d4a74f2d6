#include "shipping/telas/RotuloCxCorrugXVD.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Report.h"
#include "shipping/RotulosPorTalao.h"
#include <QLineEdit>

namespace pcp::shipping {

TfoRotuloCxCorrugXVD::TfoRotuloCxCorrugXVD(db::Database* db, int filial, QWidget* parent)
    : TelaEtiquetas(QStringLiteral("TfoRotuloCxCorrugXVD"), QStringLiteral("Rótulos Caixa Corrugada"),
                    {{QStringLiteral("Remessa"), QStringLiteral("0")},
                     {QStringLiteral("Talão"), QStringLiteral("0")},
                     {QStringLiteral("A"), QStringLiteral("999999")},
                     {QStringLiteral("Nota Fiscal"), QStringLiteral("0")}},
                    db, filial, parent)
{
}

void TfoRotuloCxCorrugXVD::executa()
{
    QList<int> v;
    if (!leInteiros({Edit1, Edit2, Edit3}, v)) return;
    if (!gui::Messages::yesNo(QStringLiteral("Confirma Emissao"))) return;
    RotulosPorTalao rotulos;
    if (!protegido([&] { rotulos = LeRotulosPorTalao(banco(), filial(), v[0], v[1], v[2]); })) return;
    if (rotulos.rotulos.isEmpty()) {
        gui::Messages::info(kSemTaloes);
        return;
    }
    const auto r = RelatorioRotulosPorTalao(rotulos, Edit4->text(), Run().cDirImagens);
    visualiza(*r, rotulos.avisos);
}

} // namespace pcp::shipping

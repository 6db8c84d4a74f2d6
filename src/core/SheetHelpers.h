#pragma once
// What generators, prints and reports ask of a technical sheet: which kind of component a
// line's application is, and which rails the sheet lists.
#include <QList>
#include <QString>
#include <optional>

namespace pcp {

// The fixed application descriptions the programs recognise components by.
namespace aplicacao {
inline const QString Cabedal = QStringLiteral("CABEDAL");
inline const QString Etiqueta = QStringLiteral("ETIQUETA");
inline const QString Carimbo = QStringLiteral("CARIMBO");
inline const QString Caixinha = QStringLiteral("CAIXINHA");
inline const QString Forro = QStringLiteral("FORRO");
inline const QString Sola = QStringLiteral("SOLA");
inline const QString Palmilha = QStringLiteral("PALMILHA");
inline const QString Salto = QStringLiteral("SALTO");
inline const QString Fivela = QStringLiteral("FIVELA");
inline const QString Enfeite = QStringLiteral("ENFEITE");
inline const QString Cepa = QStringLiteral("CEPA");
inline const QString Avesso = QStringLiteral("AVESSO");
inline const QString CapaDeSalto = QStringLiteral("CAPA DE SALTO");
inline const QString CapaDeSalto1 = QStringLiteral("CAPA DE SALTO1");
inline const QString DebrumBiqueira = QStringLiteral("DEBRUM/ BIQUEIRA");
inline const QString Taloneira = QStringLiteral("TALONEIRA");
inline const QString Pesponto = QStringLiteral("PESPONTO");
inline const QString Massa = QStringLiteral("MASSA");
}

// True when the application's description, upper-cased, is exactly the fixed text.
bool AplicacaoE(const QString& descAplic, const QString& texto);

// The material slot of a talão that a sheet line fills, by its application's description
// (upper-cased, whole text, no trimming): "SALTO" and "CEPA" fill the heel, "CAPA DE SALTO" and
// "CAPA DE SALTO1" the heel cover. Other descriptions fill none.
enum class SlotMaterial { Nenhum, Cabedal, Sola, Salto, Palmilha, Forro, Fivela, Enfeite, Etiqueta, Capa, Debrum, Avesso };
SlotMaterial SlotDaAplicacao(const QString& descAplic);

// The rail codes of a rail list ("1/2/3"): the pieces between "/" as whole numbers, in order.
// An empty list has no rails. A piece that is not a whole number ("1//2", "1/", "a") gives no
// list and `erro` names the piece in the platform's conversion message.
std::optional<QList<int>> SeparaTrilhos(const QString& trilhos, QString* erro = nullptr);

// Most rails a sheet may list (the forecast writers keep ten).
constexpr int MaxTrilhos = 10;

} // namespace pcp

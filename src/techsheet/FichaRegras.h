#pragma once
// The rules of the technical-sheet editor that need no database: which installation shows which
// panel, the quantity of a line from its cuts, the checks a line passes before it is saved, the
// rails a new sheet starts with, the photo's file name and the 172 sheet's metres per kg.
#include "platform/text/Currency.h"
#include <QString>
#include <optional>

namespace pcp::techsheet {

// Installations whose lines carry the cuts panel ("Nº Cortes", "Unidades por Corte").
bool MostraCortes(int instalacao);
// Installations whose lines carry the dimensions panel ("Altura", "Largura").
bool MostraDimensoes(int instalacao);
// Installations that keep the typed quantity whatever the cuts say.
bool QuantidadeComoDigitada(int instalacao);
// Installations that refuse a component that has a sheet of its own (a sub-assembly).
bool RecusaSubmontagem(int instalacao);
// Installations where a line may go without application; there operations are products of
// class "90".
bool AplicacaoOpcional(int instalacao);
// Installations whose component chooser shows what is still out for processing and never offers
// a product that has a sheet.
bool EscolhaComSaldoBenef(int instalacao);
// Installations whose new lines start with application 1.
bool AplicacaoInicialUm(int instalacao);
// Installations that print the sheet with prices.
bool FichaComPreco(int instalacao);
// The rails a new sheet of the installation starts with (empty: none).
QString TrilhosIniciais(int instalacao);

// The message when a component's conversion factor is 0 and the quantity would come from cuts.
QString MensagemFatorZero(int componente);

// The quantity of a line on leaving a cut or dimension field: NumCortes × UnidPorCorte / Qtd_Conv
// when both cut values are positive (from the stored values; only the quotient is cut), the
// typed quantity otherwise, and either cut (not rounded) to four decimals. An installation that keeps the typed quantity gets it unchanged.
// A conversion factor of 0 gives no quantity (the caller shows MensagemFatorZero); a quantity past
// what the field holds is given uncut, for the field to refuse.
struct CortesLinha {
    double quantidade = 0;    // as typed, up to six decimals
    qint64 numCortes = 0;
    double unidPorCorte = 0;
    double qtdConv = 0;       // of the component's product record
};
std::optional<double> QuantidadeDosCortes(int instalacao, const CortesLinha& l);

// What the saving of a line knows of it.
struct LinhaGravar {
    int produto = 0;
    int componente = 0;
    bool componenteCadastrado = true;
    bool componenteTemFicha = false;   // in the branch, any complement
    QString nivel1Componente;
    int aplicacao = 0;
    QString tipoItem;
};
// The verdict, in the order of the rules: the messages to show (an informative warning may come
// before a refusal), whether the line is refused, and the TipoItem it is saved with.
struct VeredictoLinha {
    bool recusada = false;
    QString aviso;      // shown, the save goes on
    QString recusa;     // shown, the line stays in editing
    QString tipoItem;
};
VeredictoLinha VerificaLinha(int instalacao, const LinhaGravar& l);

// The file name (without folder) of the product's photo for the installation, or of the graphic
// print's photo (seven digits, whatever the installation).
QString NomeFotoProduto(int instalacao, int produto, const QString& referencia);
QString NomeFotoImpressao(int produto);

// Installation 172: from the sum S of the line quantities (four decimals each), PecasPorPlaca is
// 1 / S at four decimals, halves away from zero, and the product's weight S. A sum of 0 gives none.
struct PesoPlaca {
    Currency pecasPorPlaca;
    Currency peso;
};
std::optional<PesoPlaca> PecasPorPlaca(Currency soma);

} // namespace pcp::techsheet

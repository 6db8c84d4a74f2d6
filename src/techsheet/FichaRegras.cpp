/*
 * Decides how the technical-sheet editor behaves for a given installation, without touching the
 * database or keeping state between calls. Small yes/no rules compare the installation code with
 * fixed lists, and the quantity calculation and the line check build on them. Callers pass in what
 * they have already read and get back a value or a verdict to act on.
 */
#include "techsheet/FichaRegras.h"
#include "core/Instalacoes.h"
#include "platform/db/FieldRange.h"
#include "platform/text/Rounding.h"
#include <cmath>
#include <initializer_list>

namespace pcp::techsheet {

using namespace instalacao;

namespace {
bool umDe(int codigo, std::initializer_list<int> codigos)
{
    for (int c : codigos)
        if (c == codigo) return true;
    return false;
}
const QString kNivelOperacao = QStringLiteral("90");
} // namespace

bool MostraCortes(int i) { return umDe(i, {Yvosk, Vesk198, Ferun, Vesk307}); }
bool MostraDimensoes(int i) { return i == Instalacao224; }
// Ferun is also in MostraCortes: its cuts are shown but do not change the quantity.
bool QuantidadeComoDigitada(int i) { return i == Ferun; }
bool RecusaSubmontagem(int i) { return umDe(i, {Zuli, Instalacao192, Velstrandor}); }
bool AplicacaoOpcional(int i) { return i == Instalacao367; }
bool EscolhaComSaldoBenef(int i) { return umDe(i, {Instalacao203, Instalacao301}); }
bool AplicacaoInicialUm(int i) { return umDe(i, {Instalacao203, Instalacao301, Instalacao7}); }
bool FichaComPreco(int i) { return i == Instalacao81; }

QString TrilhosIniciais(int i)
{
    // The same three installations as in RecusaSubmontagem, but listed separately: a change here
    // does not reach that rule.
    if (umDe(i, {Zuli, Instalacao192, Velstrandor})) return QStringLiteral("1/2/3/4/5/6");
    if (umDe(i, {DVMorvenk, Brinor})) return QStringLiteral("1/2/3/4/5/6/7");
    return {};
}

QString MensagemFatorZero(int componente)
{
    return QStringLiteral("O fator de conversão (Qtd_Conv) do componente %1 é zero: a quantidade não pode ser calculada pelos cortes.")
        .arg(componente);
}

// Example: 2 cuts of 1 unit with factor 3 give 0.66666…, cut to 0.6666. If either cut value is
// zero or negative, the typed quantity is used and the factor is not looked at, so a factor of 0
// matters just when there are cuts to divide.
std::optional<double> QuantidadeDosCortes(int instalacao, const CortesLinha& l)
{
    if (QuantidadeComoDigitada(instalacao)) return l.quantidade;
    double q = l.quantidade;
    if (l.numCortes > 0 && l.unidPorCorte > 0) {
        if (l.qtdConv == 0) return std::nullopt;
        q = double(l.numCortes) * l.unidPorCorte / l.qtdConv;
    }
    // a quantity the field does not hold is left as it is, for the field to refuse it
    if (!db::fitsKind(db::FieldKind::Float, q)) return q;
    return TruncaQuantidade(q).toDouble();
}

// The first refusal ends the check and leaves tipoItem unset. A component with a sheet and
// application 0 can return both the warning and a refusal.
VeredictoLinha VerificaLinha(int instalacao, const LinhaGravar& l)
{
    VeredictoLinha v;
    if (l.componente == l.produto) {
        v.recusada = true;
        v.recusa = QStringLiteral("Componente = Produto Pronto");
        return v;
    }
    if (!l.componenteCadastrado) {
        v.recusada = true;
        v.recusa = QStringLiteral("Componente nao Cadastrado : ") + QString::number(l.componente);
        return v;
    }
    if (l.componenteTemFicha) {
        const QString t = QStringLiteral("ATENÇÃO, Este Componente possui Ficha Técnica!");
        if (RecusaSubmontagem(instalacao)) {
            v.recusada = true;
            v.recusa = t;
            return v;
        }
        v.aviso = t;
    }
    if (l.aplicacao == 0 && !AplicacaoOpcional(instalacao)) {
        v.recusada = true;
        v.recusa = QStringLiteral("Você deve informar a aplicação do componente!");
        return v;
    }
    v.tipoItem = l.tipoItem.trimmed().isEmpty() ? QStringLiteral("COMP") : l.tipoItem;
    // Comes after the default so that it also replaces a type already typed in the line.
    if (instalacao == Instalacao367 && l.nivel1Componente == kNivelOperacao) v.tipoItem = QStringLiteral("SERV");
    return v;
}

// For product 123 with reference "12.345", Vesk198 and Vesk307 give "12.jpg", Ferun "12.345.jpg"
// and the others "000123.jpg". Six digits is a minimum width; longer codes are not cut.
QString NomeFotoProduto(int instalacao, int produto, const QString& referencia)
{
    if (instalacao == Vesk198 || instalacao == Vesk307) {
        const qsizetype ponto = referencia.indexOf(QLatin1Char('.'));
        return (ponto < 0 ? referencia : referencia.left(ponto)) + QStringLiteral(".jpg");
    }
    if (instalacao == Ferun) return referencia + QStringLiteral(".jpg");
    return QStringLiteral("%1.jpg").arg(produto, 6, 10, QLatin1Char('0'));
}

QString NomeFotoImpressao(int produto) { return QStringLiteral("%1.jpg").arg(produto, 7, 10, QLatin1Char('0')); }

std::optional<PesoPlaca> PecasPorPlaca(Currency soma)
{
    // Keeps the division below from a zero divisor. A sum of 0.8 gives 1.25 pieces and weight 0.8.
    if (soma.isZero()) return std::nullopt;
    return PesoPlaca{Currency::fromInt(1) / soma, soma};
}

} // namespace pcp::techsheet

/*
 * Decides how the product screen differs between installations by looking up three constant
 * tables: control changes, focus jumps and password prompts. Each row pairs a control name with a
 * condition, and AjustesControles, FocoAoSair and SenhaAoEntrar walk the tables and return plain
 * values without touching a control. ContextoTelaDaExecucao takes the context from the run state,
 * so the lookups themselves depend only on their arguments and the tables.
 */
#include "products/RegrasCadProduto.h"

#include "core/Instalacoes.h"
#include "core/RunState.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace pcp::instalacao;

namespace {

using Quando = bool (*)(const ContextoTela&);

bool loja2Da83(const ContextoTela& c) { return c.fatModNf == Instalacao83 && c.loja == 2; }
bool eh172(const ContextoTela& c) { return c.fatModNf == Instalacao172; }

// ---------------------------------------------------------------- controls

enum class Efeito {
    Rotulo,       // the caption becomes `texto` where the rule holds
    SoVisivel,    // shown only where the rule holds
    Desabilita,   // disabled where the rule holds
    Tamanho,      // at most `tamanho` characters where the rule holds
};
// The defaults let a row leave out texto and tamanho; a Tamanho row has to give nullptr for texto
// to reach the number.
struct Regra {
    const char* controle;
    Efeito efeito;
    Quando quando;
    const char* texto = nullptr;
    int tamanho = 0;
};

// Rows for one control may share an effect as long as their conditions exclude each other:
// edLOCALIZA has one caption for installation 51 and another for 86, 239 and 438. If two held at
// once, both adjustments would be returned.
const Regra kRegras[] = {
    {"edLOCALIZA", Efeito::Rotulo, [](const ContextoTela& c) { return c.fatModNf == Instalacao51; }, "Modelo"},
    {"edLOCALIZA", Efeito::Rotulo,
     [](const ContextoTela& c) { return EhUmaDe(c.fatModNf, {Instalacao86, Instalacao239, Instalacao438}); }, "Cod. Barras"},
    {"edComprimento", Efeito::Rotulo, [](const ContextoTela& c) { return c.fatModNf == Instalacao224; }, "Altura"},
    {"edNOME1", Efeito::Tamanho, [](const ContextoTela& c) { return c.fatModNf == Instalacao8; }, nullptr, 35},
    {"pnComissaoFisico", Efeito::SoVisivel, [](const ContextoTela& c) { return EhUmaDe(c.fatModNf, {Instalacao7, Instalacao316}); }},
    {"edTIPO", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Pelquin; }},
    {"edMarkup2", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao160; }},
    {"edPrecoVenda2", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao160; }},
    {"ComboBox2", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao90; }},
    {"lbEancom", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao90; }},
    {"pnPrecoDensidade", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao121; }},
    {"edLargura", Efeito::Rotulo, [](const ContextoTela& c) { return c.fatModNf == Instalacao121; }, "M2"},
    // the reference is the supplier's there (the save copies it)
    {"edReferencia", Efeito::Desabilita, [](const ContextoTela& c) { return c.fatModNf == Instalacao51; }},
    {"edLista1Principal", Efeito::Rotulo, [](const ContextoTela& c) { return c.fatModNf == Instalacao97 && c.loja == 4; }, "Varejo"},
    {"BotaoPrecos", Efeito::SoVisivel, [](const ContextoTela& c) { return c.fatModNf == Instalacao193; }},
    {"pnFerramenta", Efeito::SoVisivel,
     [](const ContextoTela& c) { return c.fatModNf == Instalacao95 && c.nomeFilial.contains(u"ZENTRIVA"_s); }},
};

// ---------------------------------------------------------------- focus

struct Salto {
    const char* sai;
    const char* vai;
    Quando quando;
};
// edUNID_PAD appears twice, but one condition needs installation 83 and the other 172, so the
// order of those two rows does not matter.
const Salto kSaltos[] = {
    {"edUNID_PAD", "edLista1Principal", loja2Da83},
    {"edUNID_PAD", "DbeNCM", eh172},
    {"edLista1Principal", "edNivel1", loja2Da83},
    {"edLista1Liberada", "edNivel1", loja2Da83},   // list 1 as password 196 opened it
    {"edNivel3", "BotaoGravar", loja2Da83},
    {"edCONVERSAO", "edSIT_TRIBUT", eh172},
    {"edTipoItemSped", "DblSt", eh172},
    {"DblTipoProduto", "DblSt", eh172},
};

// ---------------------------------------------------------------- passwords

struct SenhaRegra {
    const char* controle;
    SenhaControle senha;
    // Takes the mode as well, since a prompt can depend on it: edLista1Principal asks in any mode
    // but 'I', edQTD_EMP1 only in 'A' on installation 160.
    bool (*quando)(QChar modo, const ContextoTela&);
};
const SenhaRegra kSenhas[] = {
    {"DbeNCM", {128, SenhaControle::Nada, u"edCONVERSAO"_s}, [](QChar, const ContextoTela& c) { return c.fatModNf == Instalacao121; }},
    {"edLista1Principal", {196, SenhaControle::TrocaEdicao, u"edRefFornec"_s}, [](QChar modo, const ContextoTela&) { return modo != u'I'; }},
    {"edQTD_EMP1", {58, SenhaControle::Escrita, QString()},
     [](QChar modo, const ContextoTela& c) { return modo == u'A' && c.fatModNf == Instalacao160; }},
};

} // namespace

ContextoTela ContextoTelaDaExecucao()
{
    const RunState& r = Run();
    return ContextoTela{r.nFatModNf, r.nLoja, r.cNivelUsuario, r.cNomeFilial};
}

// The result holds an entry for each SoVisivel row, with visivel true or false, so a control can
// be hidden as well as shown; the other effects add one only where their rule holds.
QList<AjusteControle> AjustesControles(const ContextoTela& c)
{
    QList<AjusteControle> l;
    for (const Regra& r : kRegras) {
        const bool vale = r.quando(c);
        AjusteControle a;
        a.controle = QString::fromLatin1(r.controle);
        switch (r.efeito) {
        case Efeito::Rotulo:
            // Here continue moves on to the next rule of the loop, so the append after the switch
            // is skipped and no entry is returned.
            if (!vale) continue;
            a.rotulo = QString::fromUtf8(r.texto);
            break;
        case Efeito::SoVisivel:
            a.visivel = vale;
            break;
        case Efeito::Desabilita:
            if (!vale) continue;
            a.habilitado = false;
            break;
        case Efeito::Tamanho:
            if (!vale) continue;
            a.tamanhoMaximo = r.tamanho;
            break;
        }
        l << a;
    }
    return l;
}

QString FocoAoSair(const QString& controle, const ContextoTela& c)
{
    // The first matching row wins; an empty result means that no rule moves the focus.
    for (const Salto& s : kSaltos)
        if (controle == QLatin1String(s.sai) && s.quando(c)) return QString::fromLatin1(s.vai);
    return {};
}

std::optional<SenhaControle> SenhaAoEntrar(const QString& controle, QChar modo, const ContextoTela& c)
{
    // Also stops at the first match, so a second prompt for the same control needs a condition
    // that excludes the first.
    for (const SenhaRegra& s : kSenhas)
        if (controle == QLatin1String(s.controle) && s.quando(modo, c)) return s.senha;
    return std::nullopt;
}

bool MarcaDaClasse(int fatModNf)
{
    return EhUmaDe(fatModNf, {Instalacao51, Instalacao148, Instalacao160, Instalacao177, Instalacao213});
}

} // namespace pcp::products

#pragma once
// The remessa reports: for a range of programmes and talões, one row per talão with its model,
// the materials of the applications the user names, its label, its colour and its pairs per
// size, and the further upper materials of each talão beneath it. The rows are private to the
// run (the old work tables TMP072 and TMP072B, in memory); a graphic report and, on
// installation 168, a fixed-width listing are written from them.
#include "data/TalaoLeitura.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace pcp::db { class Database; }

namespace pcp::shipping {

// Model 1 names two applications, model 2 four.
enum class ModeloRemessa { Um, Dois };
int AplicacoesDoModelo(ModeloRemessa m);

// The sizes that hold pairs in a remessa row, in the listing's order ("33", "33,5", "34", ...
// "41", "41,5"), each with its work-table field ("Q33", "Q335", ...).
inline constexpr int TamanhosDaRemessa = 18;
struct TamanhoRemessa {
    QString tamanho, campo;
    bool inteiro = false;      // the graphic report shows only the whole sizes
};
const std::array<TamanhoRemessa, TamanhosDaRemessa>& TamanhosRemessa();
// The position of a size text (exact comparison); -1 for any other size.
int PosicaoTamanho(const QString& tamanho);

// An application as typed: the upper-cased name and its alias ("SALTO" and "CEPA", "CAPA DE
// SALTO" and "CAPA DE SALTO1" collect each other's lines). A box left empty collects the lines
// whose application is missing or has an empty description.
struct AplicacaoDigitada {
    QString nome, alias;
    bool recolhe(const QString& descAplic) const;
    bool cabedal() const;
};
AplicacaoDigitada DigitaAplicacao(const QString& digitada);

// One row of a talão (the old TMP072).
struct LinhaRemessa {
    QString remessa;           // the programme as decimal text
    QString modelo;            // the product's reference
    int numTalao = 0;
    std::array<QString, 4> materiais;   // of applications 1 to 4 (Material2, Cabedal, Aplic3, Aplic4)
    QString cor, etiqueta;
    std::array<std::optional<double>, TamanhosDaRemessa> pares;   // none: no pairs of that size
    // Pairs of the whole sizes 33 to 41 (the graphic report's column), and of all 18 sizes.
    double paresInteiros() const;
    double paresTodos() const;
};

// A further upper of a talão (the old TMP072B): its material, and the same name under each
// application typed as "CABEDAL".
struct CabedalRemessa {
    QString remessa, modelo;
    int numTalao = 0;
    QString material;
    std::array<QString, 4> materiais;
};

struct Remessa {
    using Chave = std::tuple<QString, QString, int>;   // remessa, model, talão
    QList<LinhaRemessa> linhas;                        // by remessa text, model, talão
    std::map<Chave, QList<CabedalRemessa>> cabedais;   // each talão's in material order
    // The further uppers of a row; empty when it has none.
    const QList<CabedalRemessa>& cabedaisDe(const LinhaRemessa& l) const;
};

struct CriteriosRemessa {
    ModeloRemessa modelo = ModeloRemessa::Um;
    data::FaixaTaloes faixa;
    QStringList aplicacoes;    // as typed, two or four
    bool totalizaCor = false;
    QString remessaIni, remessaFim;   // the programme boxes as typed, for the page header
};

// The rows of a reading (rows by talão, then size; the products with their sheet lines).
Remessa MontaRemessa(const data::LeituraTalao& l, const CriteriosRemessa& c);
// The reading of the criteria's range, then its rows. Values are bound; nothing is written.
Remessa LeRemessa(db::Database& db, int filial, const CriteriosRemessa& c);

} // namespace pcp::shipping

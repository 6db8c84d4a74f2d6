/*
 * Gathers the balances of one product in one month into a grid with a line for each deposit and
 * store and a column for each size. Leitura does the work: it loads the sizes and colours, reads
 * the store's own database, then opens the other stores' databases one after another when they are
 * asked for, and finally sorts the lines. The reads meet in one map keyed by deposit and store, so
 * physical and conditional quantities land on the same line. The small functions before it settle
 * store numbers, access to the other stores, folder names and colour texts.
 */
#include "products/SaldosPorProduto.h"
#include "core/Instalacoes.h"
#include "data/BaseEmpresa.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include <QHash>
#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

using namespace instalacao;

// These three installations label the lines with the real store number; elsewhere the own store is
// shown as 1.
int LojaPropria(int instalacao, int loja)
{
    return instalacao == Instalacao51 || instalacao == Instalacao207 || instalacao == Instalacao329 ? loja : 1;
}

bool OfereceTodasLojas(int instalacao, const QString& nivel, bool usuarioDoLancador, bool temPermissao)
{
    // Two installations offer it at any level, Instalacao51 only to levels ADM and SUP. A user of
    // the launcher needs the permission as well: at Instalacao51, an ADM user flagged
    // usuarioDoLancador without temPermissao is refused.
    const bool oferece = instalacao == Instalacao207 || instalacao == Instalacao329
                         || (instalacao == Instalacao51 && (nivel == u"ADM"_s || nivel == u"SUP"_s));
    return oferece && (!usuarioDoLancador || temPermissao);
}

// The number is padded to two digits: 3 gives "Loja03".
QString PastaLoja(int n) { return Format(u"Loja%2.2d"_s, {n}); }

QString TextoCor(int codigo, const QString& descricao)
{
    // The cut applies to the finished text, so a long description pushes out the code: 18
    // characters with code 12 make 23, and the 20 kept end in " (".
    return (descricao + u" ("_s + QString::number(codigo) + u")"_s).left(20);
}

namespace {

// How a balance row of a size not among the product's sizes is taken.
enum class TamanhoFora { Avisa, Ignora, VazioNaPrimeira };

// Serves for one reading, as the lines and notices pile up in its members. It keeps references to
// the database and the criterion, which must outlive it.
class Leitura {
public:
    Leitura(db::Database& db, const CriterioSaldos& c) : db_(db), c_(c) {}

    SaldosProduto executa(const std::function<void(int, int)>& progresso)
    {
        // Sizes and colours are loaded before the balances, because leSaldos picks columns from
        // tamanhos_ and linha takes its text from cores_.
        leTamanhos();
        leCores();
        const int propria = LojaPropria(c_.instalacao, c_.loja);
        leSaldos(db_, propria, TamanhoFora::Avisa);
        if (c_.instalacao == Instalacao51 || c_.instalacao == Instalacao329) leCondicionais(db_, propria);
        if (c_.todasLojas && c_.instalacao == Instalacao51) {
            for (int n = 1; n <= 7; ++n) {
                // The own store was read above from the open database. Each other base lives for
                // one turn of the loop.
                if (n == c_.loja) continue;
                data::BaseEmpresa base(db_, PastaLoja(n));
                leSaldos(base.db(), n, TamanhoFora::Ignora);
                leCondicionais(base.db(), n);
            }
        } else if (c_.todasLojas) {
            // If two companies carry the same store number, the later one's name stays.
            QHash<int, QString> nomes;
            for (const EmpresaEntry& e : c_.empresas) nomes.insert(e.Loja.toInt(), e.Nome);
            int feitas = 0;
            for (const EmpresaEntry& e : c_.empresas) {
                // Counted before the own store is skipped, so with three companies the progress
                // runs through 1, 2 and 3 of 3.
                if (progresso) progresso(++feitas, int(c_.empresas.size()));
                const int loja = e.Loja.toInt();
                if (loja == c_.loja) continue;
                data::BaseEmpresa base(db_, e.Diretorio);
                leSaldos(base.db(), loja, TamanhoFora::VazioNaPrimeira);
                leCondicionais(base.db(), loja);
            }
            r_.comNomesLojas = true;
            for (auto& [chave, l] : linhas_) l.nomeLoja = nomes.value(l.loja);
        }
        for (const auto& [chave, l] : linhas_) r_.linhas << l;
        // Colour text comes first, then store, then deposit. The pair of deposit and store is
        // unique in the map, so the last two comparisons settle equal colours.
        std::stable_sort(r_.linhas.begin(), r_.linhas.end(), [](const LinhaSaldoLoja& a, const LinhaSaldoLoja& b) {
            if (a.cor != b.cor) return a.cor < b.cor;
            if (a.loja != b.loja) return a.loja < b.loja;
            return a.deposito < b.deposito;
        });
        return r_;
    }

private:
    void leTamanhos()
    {
        db::Query q(db_, u"SELECT DISTINCT TAMANHO FROM TAMANHO WHERE Filial = :fil AND Cod_Reduz = :prod"_s);
        q.SetParam(u"fil"_s, c_.filial);
        q.SetParam(u"prod"_s, c_.produto);
        for (q.Open(); !q.Eof(); q.Next()) tamanhos_ << q.Fields(0).AsString();
        // byte order of the texts, alike on both engines
        std::sort(tamanhos_.begin(), tamanhos_.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        // Only the captions are cut to the number of columns. The full list stays in tamanhos_, so
        // a size beyond the last column still counts as registered and raises no notice.
        r_.tamanhos = tamanhos_.mid(0, kColunasTamanho);
        // A product without sizes gets one column, filled by leSaldos from the rows with an empty
        // size.
        if (tamanhos_.isEmpty()) r_.tamanhos << u"Qtd"_s;
    }

    void leCores()
    {
        db::Query q(db_, u"SELECT Codigo, Descricao FROM CORES"_s);
        for (q.Open(); !q.Eof(); q.Next()) cores_.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    }

    // Finds or makes the line. The reference stays valid when further lines are added, since a
    // std::map does not move its elements.
    LinhaSaldoLoja& linha(int deposito, int loja)
    {
        auto it = linhas_.find({deposito, loja});
        if (it == linhas_.end()) {
            LinhaSaldoLoja l;
            l.deposito = deposito;
            l.loja = loja;
            // The deposit number doubles as the colour code; a deposit not in CORES gets no colour
            // text.
            if (cores_.contains(deposito)) l.cor = TextoCor(deposito, cores_.value(deposito));
            it = linhas_.emplace(std::pair{deposito, loja}, l).first;
        }
        return it->second;
    }

    // Column of a size (-1: none).
    int coluna(const QString& tamanho) const
    {
        const qsizetype k = tamanhos_.indexOf(tamanho);
        return k >= 0 && k < kColunasTamanho ? int(k) : -1;
    }

    // The store number only labels the lines; the rows are chosen by the branch, month and product
    // of the criterion, whichever base is read. `fora` decides about sizes that are not
    // registered.
    void leSaldos(db::Database& base, int loja, TamanhoFora fora)
    {
        db::Query q(base, u"SELECT Cod_Deposi, Tamanho, Fisico FROM SLDPR WHERE Filial = :fil AND Ano_Mes = :mes "
                          u"AND Cod_Reduz = :prod ORDER BY Cod_Deposi, Tamanho"_s);
        q.SetParam(u"fil"_s, c_.filial);
        q.SetParam(u"mes"_s, c_.anoMes);
        q.SetParam(u"prod"_s, c_.produto);
        q.SetUniDirectional(true);
        for (q.Open(); !q.Eof(); q.Next()) {
            // The line is made before the size is looked at, so a deposit appears even when none
            // of its sizes has a column.
            LinhaSaldoLoja& l = linha(q.Fields(0).AsInteger(), loja);
            const QString tam = q.Fields(1).AsString();
            const double fisico = q.Fields(2).AsFloat();
            if (tamanhos_.contains(tam)) {
                if (const int k = coluna(tam); k >= 0) l.saldo[size_t(k)] = fisico;
            } else if (tam.isEmpty()) {
                // Avisa and VazioNaPrimeira both put the empty size in the first column when the
                // product has no sizes; Ignora drops it.
                if (fora != TamanhoFora::Ignora && tamanhos_.isEmpty()) l.saldo[0] = fisico;
            } else if (fora == TamanhoFora::Avisa && fisico > 0) {
                r_.avisos << u"Tamanho: "_s + tam + u" está com saldo de: "_s + Format(u"%10.2n"_s, {fisico})
                                 + u" mas não está cadastrado."_s;
            }
        }
    }

    // Adds up the quantities whose header has one of the two conditional histories and whose sale
    // code is empty. There is no month filter, so items of earlier months count too.
    void leCondicionais(db::Database& base, int loja)
    {
        db::Query q(base, u"SELECT SUM(a.QUANTIDADE), a.Cod_Deposi, a.TAMANHO FROM NOTAI a "
                          u"JOIN NOTAS b ON b.Filial = a.Filial AND b.Num_Nota = a.Num_Nota AND b.Tipo_Nota = a.Tipo_Nota "
                          u"AND b.Cod_Clifor = a.Cod_Clifor AND b.DT_ENTRADA = a.DT_ENTRADA "
                          u"WHERE a.Filial = :fil AND b.Est_Hist IN (:hist) AND a.Cod_Reduz = :prod "
                          u"AND (a.COD_VENDA = '' OR a.COD_VENDA IS NULL) "
                          u"GROUP BY a.Cod_Deposi, a.TAMANHO"_s);
        q.SetParam(u"fil"_s, c_.filial);
        q.SetParamList(u"hist"_s, {kHistoricosCondicional[0], kHistoricosCondicional[1]});
        q.SetParam(u"prod"_s, c_.produto);
        q.SetUniDirectional(true);
        for (q.Open(); !q.Eof(); q.Next()) {
            const double total = q.Fields(0).AsFloat();
            // Skipped before linha is called, so a total of zero does not create a line.
            if (total == 0) continue;
            LinhaSaldoLoja& l = linha(q.Fields(1).AsInteger(), loja);
            // A total whose size has no column is left out of the grid, though its line has been
            // made.
            if (const int k = coluna(q.Fields(2).AsString()); k >= 0) l.condicional[size_t(k)] = total;
        }
    }

    db::Database& db_;
    const CriterioSaldos& c_;
    QStringList tamanhos_;
    QHash<int, QString> cores_;
    std::map<std::pair<int, int>, LinhaSaldoLoja> linhas_;
    SaldosProduto r_;
};

} // namespace

SaldosProduto LeSaldosPorProduto(db::Database& db, const CriterioSaldos& c, const std::function<void(int, int)>& progresso)
{
    return Leitura(db, c).executa(progresso);
}

} // namespace pcp::products

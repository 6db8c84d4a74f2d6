#include "shipping/Remessa.h"
#include "core/SheetHelpers.h"
#include "platform/text/Currency.h"

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

// Widths of the work tables' texts; the further uppers take whole component names.
constexpr int kRemessa = 15, kModelo = 20, kMaterial1 = 120, kMaterial = 30, kCor = 50, kCorModelo2 = 30, kCabedal = 45;

struct Achados {
    std::array<QString, 4> materiais;
    QString cor, etiqueta;
    QList<QString> cabedais;   // further uppers' names, in sheet order, once each
};

// The walk of a product's sheet lines for the typed applications.
Achados percorreFicha(const data::ProdutoTalao& p, const QList<AplicacaoDigitada>& aplic)
{
    Achados a;
    bool algumCabedal = false;
    for (const AplicacaoDigitada& d : aplic) algumCabedal = algumCabedal || d.cabedal();
    int seqCab = 0;
    for (const data::LinhaFicha& l : p.linhas) {
        const bool cabedal = AplicacaoE(l.descAplic, aplicacao::Cabedal);
        if (cabedal) {
            ++seqCab;
            if (seqCab == 1) a.cor = p.nome2;
            else if (algumCabedal && !a.cabedais.contains(l.nome1)) a.cabedais << l.nome1;
        }
        // for the uppers only the first line counts
        if (!(cabedal && seqCab > 1))
            for (int k = 0; k < aplic.size(); ++k)
                if (aplic[k].recolhe(l.descAplic)) a.materiais[size_t(k)] = l.nome1;
        if (AplicacaoE(l.descAplic, aplicacao::Etiqueta) || AplicacaoE(l.descAplic, aplicacao::Carimbo)) a.etiqueta = l.nome1;
    }
    return a;
}

double soma(const LinhaRemessa& l, bool soInteiros)
{
    double s = 0;
    for (int i = 0; i < TamanhosDaRemessa; ++i)
        if (!soInteiros || TamanhosRemessa()[size_t(i)].inteiro) s += l.pares[size_t(i)].value_or(0);
    return s;
}

} // namespace

int AplicacoesDoModelo(ModeloRemessa m) { return m == ModeloRemessa::Um ? 2 : 4; }

const std::array<TamanhoRemessa, TamanhosDaRemessa>& TamanhosRemessa()
{
    static const std::array<TamanhoRemessa, TamanhosDaRemessa> t = [] {
        std::array<TamanhoRemessa, TamanhosDaRemessa> r;
        for (int n = 33, i = 0; n <= 41; ++n) {
            r[size_t(i++)] = {QString::number(n), u"Q"_s + QString::number(n), true};
            r[size_t(i++)] = {QString::number(n) + u",5"_s, u"Q"_s + QString::number(n) + u'5', false};
        }
        return r;
    }();
    return t;
}

int PosicaoTamanho(const QString& tamanho)
{
    const auto& t = TamanhosRemessa();
    for (int i = 0; i < TamanhosDaRemessa; ++i)
        if (t[size_t(i)].tamanho == tamanho) return i;
    return -1;
}

bool AplicacaoDigitada::recolhe(const QString& descAplic) const { return AplicacaoE(descAplic, nome) || AplicacaoE(descAplic, alias); }

bool AplicacaoDigitada::cabedal() const { return nome == aplicacao::Cabedal; }

AplicacaoDigitada DigitaAplicacao(const QString& digitada)
{
    static const QList<std::pair<QString, QString>> pares{{aplicacao::Salto, aplicacao::Cepa},
                                                          {aplicacao::Cepa, aplicacao::Salto},
                                                          {aplicacao::CapaDeSalto, aplicacao::CapaDeSalto1},
                                                          {aplicacao::CapaDeSalto1, aplicacao::CapaDeSalto}};
    AplicacaoDigitada a{digitada.toUpper(), {}};
    a.alias = a.nome;
    for (const auto& [nome, alias] : pares)
        if (a.nome == nome) a.alias = alias;
    return a;
}

double LinhaRemessa::paresInteiros() const { return soma(*this, true); }
double LinhaRemessa::paresTodos() const { return soma(*this, false); }

const QList<CabedalRemessa>& Remessa::cabedaisDe(const LinhaRemessa& l) const
{
    static const QList<CabedalRemessa> nenhum;
    const auto it = cabedais.find(Chave{l.remessa, l.modelo, l.numTalao});
    return it == cabedais.end() ? nenhum : it->second;
}

Remessa MontaRemessa(const data::LeituraTalao& l, const CriteriosRemessa& c)
{
    QList<AplicacaoDigitada> aplic;
    for (int k = 0; k < AplicacoesDoModelo(c.modelo); ++k) aplic << DigitaAplicacao(c.aplicacoes.value(k));
    const int larguraCor = c.modelo == ModeloRemessa::Um ? kCor : kCorModelo2;

    std::map<Remessa::Chave, LinhaRemessa> linhas;
    std::map<Remessa::Chave, std::map<QString, CabedalRemessa>> cabedais;
    QHash<int, Achados> porProduto;   // a product's sheet walked once for all its talões
    for (const data::LinhaLote& r : l.linhas) {
        auto achado = porProduto.find(r.produto);
        if (achado == porProduto.end()) achado = porProduto.insert(r.produto, percorreFicha(data::produtoDe(l, r.produto), aplic));
        const Achados& a = *achado;
        const QString remessa = QString::number(r.programa).left(kRemessa);
        const QString modelo = data::produtoDe(l, r.produto).referencia.left(kModelo);
        const Remessa::Chave chave{remessa, modelo, r.talao};

        auto& sub = cabedais[chave];
        for (const QString& nome : a.cabedais) {
            const QString m = nome.left(kCabedal);
            if (sub.contains(m)) continue;
            CabedalRemessa cb{remessa, modelo, r.talao, m, {}};
            for (int k = 0; k < aplic.size(); ++k)
                if (aplic[k].cabedal()) cb.materiais[size_t(k)] = m;
            sub.emplace(m, cb);
        }

        auto it = linhas.find(chave);
        if (it == linhas.end()) {
            // a talão's row keeps what its first size row found; later rows add pairs
            LinhaRemessa n;
            n.remessa = remessa;
            n.modelo = modelo;
            n.numTalao = r.talao;
            n.materiais = a.materiais;
            n.materiais[0] = n.materiais[0].left(kMaterial1);
            for (size_t k = 1; k < n.materiais.size(); ++k) n.materiais[k] = n.materiais[k].left(kMaterial);
            n.cor = a.cor.left(larguraCor);
            n.etiqueta = a.etiqueta.left(kMaterial);
            it = linhas.emplace(chave, n).first;
        }
        const int pos = PosicaoTamanho(r.tamanho);
        if (pos >= 0) {
            std::optional<double>& q = it->second.pares[size_t(pos)];
            q = (Currency::fromDouble(q.value_or(0)) + Currency::fromDouble(r.pares)).toDouble();
        }
    }

    Remessa out;
    for (auto& [chave, linha] : linhas) out.linhas << std::move(linha);
    for (auto& [chave, sub] : cabedais) {
        if (sub.empty()) continue;
        QList<CabedalRemessa>& lista = out.cabedais[chave];
        for (auto& [m, cb] : sub) lista << std::move(cb);
    }
    return out;
}

Remessa LeRemessa(db::Database& db, int filial, const CriteriosRemessa& c)
{
    return MontaRemessa(data::LeTaloes(db, filial, c.faixa, data::OQueLer{}), c);
}

} // namespace pcp::shipping

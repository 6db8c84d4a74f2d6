#include "shipping/EtiquetasIndividuais.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QMap>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace pcp::shipping {

namespace {

constexpr int kPrimeiro = 33;
constexpr int kPorPagina = 24;

bool temCabedal(const data::ProdutoTalao& p)
{
    for (const data::LinhaFicha& l : p.linhas)
        if (l.descAplic.toUpper() == QLatin1String("CABEDAL")) return true;
    return false;
}

} // namespace

QString EtiquetasIndividuais::aviso() const
{
    if (semEtiqueta.isEmpty()) return {};
    QStringList l{QStringLiteral("Pares sem etiqueta (tamanho que não é um número inteiro):")};
    for (const ParesSemEtiqueta& s : semEtiqueta)
        l << QStringLiteral("Remessa %1, talão %2, modelo %3, tamanho %4: %5 par(es)")
                 .arg(s.programa)
                 .arg(s.talao)
                 .arg(s.modelo, s.tamanho, FloatToStr(s.pares));
    return l.join(QLatin1Char('\n'));
}

EtiquetasIndividuais MontaEtiquetasIndividuais(const data::LeituraTalao& leitura)
{
    EtiquetasIndividuais e;
    e.produtos = leitura.produtos;
    // by (programme as text, reference, talão): the work row's key
    QMap<std::tuple<QString, QString, int>, CaixasDoTalao> porChave;
    for (const data::LinhaLote& r : leitura.linhas) {
        const data::ProdutoTalao& p = data::produtoDe(leitura, r.produto);
        const QString remessa = QString::number(r.programa);
        const auto chave = std::make_tuple(remessa, p.referencia, r.talao);
        auto it = porChave.find(chave);
        if (it == porChave.end()) {
            CaixasDoTalao c;
            c.remessa = remessa;
            c.modelo = p.referencia;
            c.talao = r.talao;
            c.produto = r.produto;
            c.cor = temCabedal(p) ? p.nome2 : QString();
            it = porChave.insert(chave, c);
        }
        const std::optional<qint64> tamanho = StrToInt(r.tamanho);
        if (!tamanho) {
            e.semEtiqueta.append({r.programa, r.talao, p.referencia, r.tamanho, r.pares});
            continue;
        }
        if (*tamanho >= kPrimeiro && *tamanho < kPrimeiro + qint64(it->pares.size()))
            it->pares[size_t(*tamanho - kPrimeiro)] += r.pares;
    }
    e.taloes = porChave.values();
    std::stable_sort(e.taloes.begin(), e.taloes.end(), [](const CaixasDoTalao& a, const CaixasDoTalao& b) {
        return std::tie(a.modelo, a.cor, a.remessa, a.talao) < std::tie(b.modelo, b.cor, b.remessa, b.talao);
    });
    return e;
}

EtiquetasIndividuais LeEtiquetasIndividuais(db::Database& db, int filial, const data::FaixaTaloes& faixa)
{
    return MontaEtiquetasIndividuais(data::LeTaloes(db, filial, faixa, data::OQueLer{}));
}

void EscreveEtiquetasIndividuais(RelatorioTexto& rel, const EtiquetasIndividuais& e)
{
    rel.IniciaEtiquetas(80, 73);
    int cont = 0;
    for (const CaixasDoTalao& c : e.taloes) {
        const auto it = e.produtos.constFind(c.produto);
        const QString referencia = it == e.produtos.cend() ? QString() : it->referencia;
        const QString cor = it == e.produtos.cend() ? QString() : it->nome2.left(35);
        for (int i = 0; i < int(c.pares.size()); ++i) {
            const QString tamanho = QString::number(kPrimeiro + i);
            const int n = int(std::floor(c.pares[size_t(i)]));
            for (int k = 0; k < n; ++k) {
                ++cont;
                rel.nLinhaAtual += 2;
                rel.Escreve(rel.nLinhaAtual, 1, referencia);
                ++rel.nLinhaAtual;
                rel.Escreve(rel.nLinhaAtual, 1, cor);
                rel.Escreve(rel.nLinhaAtual, 38, tamanho);
                if (cont == kPorPagina) {
                    // the page ends on the last label's second line
                    rel.DefineLinhasPag(rel.nLinhaAtual);
                    rel.ImprimePagina();
                    rel.LimpaPagina();
                    rel.nLinhaAtual = 0;
                    cont = 0;
                }
            }
        }
    }
    if (cont > 0) rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping

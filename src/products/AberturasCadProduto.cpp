#include "products/AberturasCadProduto.h"
#include "core/Instalacoes.h"
#include "core/PostaRegistro.h"
#include "products/FichaEstoque.h"

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

std::optional<AberturaCadastro> AberturaDoComando(ComandoCadastro c, int fatModNf, const QDate& hoje)
{
    using T = TelaCadastro;
    switch (c) {
    case ComandoCadastro::ConsultaSaldoProduto:
        return AberturaCadastro{T::SaldosPorProduto, u"AcessoConsultaSaldoProduto"_s, hoje.toString(u"MM/yyyy"_s), false, true};
    case ComandoCadastro::ConsultaFichaEstoque:
        return AberturaCadastro{FichaPorCorTamanho(fatModNf) ? T::FichaEstoqueCorTamanho : T::FichaEstoque,
                                u"AcessoConsultaFichaEstoque"_s, hoje.toString(u"MMyyyy"_s), false, true};
    case ComandoCadastro::ConsultaMovimentacao:
        return AberturaCadastro{T::MovimentacaoProduto, u"AcessoConsMovProduto"_s, {}, true, false};
    case ComandoCadastro::EntradasCustos:
        return AberturaCadastro{T::EntradasProduto, u"AcessoConsultaEntradasECustos"_s, {}, true, false};
    case ComandoCadastro::CadastroMarkup:
        return AberturaCadastro{T::Markup, u"AcessoCadMarkup"_s, {}, true, false};
    case ComandoCadastro::ImpostoImportacao:
        return AberturaCadastro{T::ImpostoImportacao, {}, {}, true, false};
    case ComandoCadastro::ObsFornecedores:
        if (fatModNf != instalacao::Instalacao95) return std::nullopt;
        return AberturaCadastro{T::ObsFornecedores, {}, {}, true, true};
    case ComandoCadastro::LogDescricao:
        return AberturaCadastro{T::LogDescricao, u"AcessoConsultaLogAlteraProduto"_s, {}, true, false};
    }
    return std::nullopt;
}

std::unique_ptr<db::Table> LogDescricaoProduto(db::Database& db, int filial, int codigo, QObject* parent)
{
    auto t = std::make_unique<db::Table>(db, u"Sped_AlteraProduto"_s, parent);
    t->SetSqlFilter(u"Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
    t->SetReadOnly(true);
    t->Open();
    return t;
}

std::unique_ptr<db::Table> ObsFornecedoresProduto(db::Database& db, int filial, int codigo, QObject* parent)
{
    auto t = std::make_unique<db::Table>(db, u"ObsFornProd"_s, parent);
    t->SetSqlFilter(u"Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo});
    t->Open();
    if (t->IsEmpty()) {
        t->Insert();
        (*t)[u"Filial"_s] = filial;
        (*t)[u"Cod_Reduz"_s] = codigo;
        if (const auto recusa = PostaRegistro(*t)) {
            // another user created it meanwhile: his row is the product's
            if (t->State() != db::DsState::Browse) t->Cancel();
            t->Refresh();
            if (t->IsEmpty()) throw db::DbError(recusa->texto);
        }
    }
    return t;
}

} // namespace pcp::products

#pragma once
// The talão reader lives in data/ (the remessa reports and labels read it too); the prints name
// its types and the size helpers of core/ as their own.
#include "core/Tamanhos.h"
#include "data/TalaoLeitura.h"

namespace pcp::talao {

using data::CabecalhoFicha;
using data::chaveItem;
using data::chavePedido;
using data::ComponenteOS;
using data::ContagemTaloes;
using data::ContaTaloes;
using data::FaixaTaloes;
using data::ItemTalao;
using data::LeItem;
using data::LeituraTalao;
using data::LeNomeCliente;
using data::LeProduto;
using data::LeTaloes;
using data::LeTrilhos;
using data::LinhaFicha;
using data::LinhaLote;
using data::OQueLer;
using data::PedidoTalao;
using data::produtoDe;
using data::ProdutoTalao;
using data::TaloesLidos;
using data::Trilho;
using pcp::ColunasTamanhos;
using pcp::MontaColunas;
using pcp::OrdenaTamanhos;

} // namespace pcp::talao

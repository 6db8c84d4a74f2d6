#include "data/Tabelas.h"
#include "data/Grade.h"
#include "data/ObsPdcpi.h"
#include "data/TabelasPlanejamento.h"
#include "data/TabelasProdutos.h"
#include "data/Taloes.h"
#include "data/FieldList.h"
#include "data/Aplicacoes.h"
#include "data/CaixasPedido.h"
#include "data/Cores.h"
#include "core/LogSys.h"
#include "core/Parametros.h"
#include "core/SenhaTabelas.h"
#include "platform/db/Errors.h"

namespace pcp::data {


namespace {

// The orders of the product list, each ending in the code so that a read on from a row seeks
// the index, and beside each its twins of the active and of the inactive products only, on which
// the list of either counts and reads.
QList<pcp::db::IndexDef> ordensProdutos(const QList<pcp::db::IndexDef>& ordens)
{
    QList<pcp::db::IndexDef> out = ordens;
    const pcp::db::IndexDef codigo{QStringLiteral("Codigo"), keys({"Filial", "Cod_Reduz"})};
    for (const pcp::db::IndexDef& o : QList<pcp::db::IndexDef>{codigo} + ordens)
        for (const auto& [sufixo, onde] : {std::pair{"_Ativos", &kProdutosAtivos}, std::pair{"_Inativos", &kProdutosInativos}})
            out << pcp::db::IndexDef{o.name + QLatin1String(sufixo), o.fields, false, *onde};
    return out;
}

// Half of each page left free (PostgreSQL): the month's cost and the production-order rebuild
// write values of every row of their range, and a new version that finds room on its page writes
// no index entry while the values written stay out of the indexes.
pcp::db::TableDef comMetadeLivre(pcp::db::TableDef d)
{
    d.fillFactor = 50;
    return d;
}

} // namespace

#define PCP_TABLE(fn, ...) \
    const TableDef& fn() { static const TableDef t = __VA_ARGS__; return t; }

// ---------------------------------------------------------------- branch and configuration

PCP_TABLE(FILIAL, makeTable(QStringLiteral("FILIAL"),
        "Filial:i FATMODNF:s NOME:t60 FIL_ENDERE:t40 FIL_NUMERO:s FIL_COMPLE:t20 FIL_CIDADE:t20 "
        "FIL_BAIRRO:t17 FIL_ESTADO:t2 FIL_CEP:t8 FIL_FONE:t11 FIL_FAX:t11 PERCENT_L2:f PERCENT_L3:f "
        "PERCENT_L4:f PERCENT_L5:f PERCENT_L6:f COMIS_PVE:t1 CGC:t18 INSCEST:t16 INSCMUN:t16 "
        "PERCL1SCDE:f PERCL2SCDE:f PERCL1SCFE:f PERCL2SCFE:f TIPO_DUPL:t12 FATMODDPL:s FATMODBLOQ:s "
        "FATQTITNF:s FATTAM_OBS:s FATLIMCRED:t1 FATDESCPRO:t1 FATPRECOCL:t1 FATCODREFE:t1 FATHISTEST:s "
        "FATNATOPER:t2 FATVDACUST:t1 FATDIASATR:t1 FATOBSCOMP:s MAOOBRA:t1 USATAMANHO:t1 USAMETRCUB:t1 "
        "BLOQSLDNEG:t1 PERC_ISSQN:f USA3NOMENF:t1 USAPETICAO:t1 USAOS:t1 DIRCOBOL:t40 INSCSCI:t11 "
        "DIREMP1:t30 DIREMP2:t30 DIREMP3:t30 MCRE:t10 MFAT:t10 MEST:t10 MESC:t10 "
        "MPDCP:t10 MFOL:t10 MCON:t10 MPCP:t10 PERTRIBFRE:f MODFICHTEC:s MODORDSERV:s "
        "OBSERVPROD:t1 DADOSPESSO:t1 TIPODESCIT:t1 TIPOTRIBUT:t2 DATAPROCES:d VELPORTSER:f UltimaNota:i "
        "UltOrdComp:i UltOrdServ:i TDoc_Cod:i Cod_Histo:s Reduzido:s Cod_CCusto:s UltimCupom:i "
        "UltPedido:i Est_Hist:s PortaEcf:t5 ModeloEcf:t15 Fantasia1:t30 Fantasia2:t15 PrecoAB:f "
        "Cod_Deposi:i Nro_Autent:i Troca_Merc:t1 Email:t50 Perc_MP135:f TermServ:b Banco:t25 "
        "Agencia:t25 Conta:t10 Simples:b ModeloNF:s FechaCaixa:b Cod_Rural:i CodMunicipio:t7 "
        "PercIcmsSimples:f Cod_CNAE:t7 Logomarca:p Site_HomePage:t60 Per_Pis:f Per_Cofins:f SerieNf:t3 "
        "SerieNfScan:t3 UltimoNumeroNfScan:i HabilitaNfScan:t1 DhEmiNfeContingencia:d HrEmiNfeContingencia:t8 JustEmiNfeContingencia:t200 IeSubstTributaria:t14 "
        "Crt_CodRegTributario:t1 PERC_IRRF:f NumLotePcp:i Perc_Inss:f UltimoMDFe:i ",
    keys({"Filial"})))

PCP_TABLE(FILIAL2, makeTable(QStringLiteral("FILIAL2"),
        "Filial:i SpedCTB_Sign_Nome:t60 SpedCTB_Sign_Cpf:t11 SpedCTB_NumLivro:t10 SpedCTB_NatLivro:t20 DataArqConstitutivos:d Nire:t20 "
        "Cod_municipal_servicos:t8 SpedEFD_IndNatPessJur:t2 SpedEFD_AtivPredom:t1 DddFone1:t3 RPS_RegEspTrib:t1 RPS_IncentivCultural:t1 RPS_CodTribMun:t20 "
        "RPS_UltimoNum:i ECF_OPT_REFIS:t1 ECF_OPT_PAES:t1 ECF_FORMA_TRIB:t1 ECF_FORMA_APUR:t1 ECF_COD_QF_PJ:t2 ECF_TIP_ESC_PRE:t1 "
        "ECF_TIP_ENT:t2 ECF_F_APUR_I:t1 ECF_APUR_CSLL:t1 ECF_OPT_EXT_RTT:t1 ECF_DIF_FCONT:t1 ECF_IND_ALIQ_CSLL:t1 ECF_QTE_SCP:t3 "
        "ECF_ADM_FUN_CLU:t1 ECF_PART_CONS:t1 ECF_OP_EXT:t1 ECF_OP_VINC:t1 ECF_PJ_ENQUAD:t1 ECF_PART_EXT:t1 ECF_ATIV_RURAL:t1 "
        "ECF_LUC_EXP:t1 ECF_RED_ISEN:t1 ECF_FIN:t1 ECF_DOA_ELEIT:t1 ECF_PART_COLIG:t1 ECF_VEND_EXP:t1 ECF_REC_EXT:t1 "
        "ECF_ATIV_EXT:t1 ECF_COM_EXP:t1 ECF_PGTO_EXT:t1 ECF_ECOM_TI:t1 ECF_ROY_REC:t1 ECF_ROY_PAG:t1 ECF_REND_SERV:t1 "
        "ECF_PGTO_REM:t1 ECF_INOV_TEC:t1 ECF_CAP_INF:t1 ECF_PJ_HAB:t1 ECF_POLO_AM:t1 ECF_ZON_EXP:t1 ECF_AREA_COM:t1 "
        "ECF_CodNat:t4 ECF_IndAvalEstoque:t1 SpedCTB_Sign_CRC:t20 SpedCTB_Sign_UfCrc:t2 SpedCTB_Sign_Qual:t3 SpedCTB_Sign_CodInsc:t20 SpedCTB_Sign_Email:t60 "
        "SpedCTB_Sign_Fone:t20 CodEnqdIpi_Imun:t3 CodEnqdIPI_Susp:t3 CodEnqdIpi_Isent:t3 AutXmlCNPJ_01:t14 ",
    keys({"Filial"})))

PCP_TABLE(LIMITCOD, makeTable(QStringLiteral("LIMITCOD"),
        "Filial:s Cod_IniCli:i Cod_FimCli:i UltCod_Cli:i Cod_IniVen:i Cod_FimVen:i UltCod_Ven:i "
        "Cod_IniFor:i Cod_FimFor:i UltCod_For:i Cod_IniBan:i Cod_FimBan:i UltCod_Ban:i "
        "Cod_IniTra:i Cod_FimTra:i UltCod_Tra:i Cod_IniOut:i Cod_FimOut:i UltCod_Out:i "
        "Cod_IniDiv:i Cod_FimDiv:i UltCod_Div:i ",
    keys({"Filial"})))

PCP_TABLE(ESTOQCFG, makeTable(QStringLiteral("ESTOQCFG"),
        "Filial:s CRECOB:t1 CONTABIL:t1 Data:d UltimaNota:i Perc_MP135:f ", keys({"Filial"})))

// Settings of the suite's other modules: the link to the branch and the module's processing date.
PCP_TABLE(ESCRICFG, makeTable(QStringLiteral("ESCRICFG"), "Filial:s Data:d ", keys({"Filial"})))
PCP_TABLE(CRECFG, makeTable(QStringLiteral("CRECFG"), "Filial:s Data:d ", keys({"Filial"})))
PCP_TABLE(FATURCFG, makeTable(QStringLiteral("FATURCFG"), "Filial:s Data:d ", keys({"Filial"})))
PCP_TABLE(PEDIDCFG, makeTable(QStringLiteral("PEDIDCFG"), "Filial:s ", keys({"Filial"})))
PCP_TABLE(CONTCFG, makeTable(QStringLiteral("CONTCFG"), "Filial:s Data:d ", keys({"Filial"})))

PCP_TABLE(ACESSO, makeTable(QStringLiteral("ACESSO"),
        "Codigo:i Conteudo:t20 Descricao:t30 Inf_Usuario:t1 ", keys({"Codigo"})))

PCP_TABLE(CODLISTASERVICOSISS, makeTable(QStringLiteral("CODLISTASERVICOSISS"),
        "CListServISS:t5 Descricao:t150 ", keys({"CListServISS"})))

PCP_TABLE(FATURCFG_NUMERACOES, makeTable(QStringLiteral("FATURCFG_NUMERACOES"),
        "Filial:i Sistema:i Serie:t3 UltimoDoc:i ", {}, {ix("Filial", {"Filial"})}))

PCP_TABLE(EMAIL_CONTAS, makeTable(QStringLiteral("EMAIL_CONTAS"),
        "Filial:s Codigo:i NomeConta:t60 EmailCompleto:t100 ServidorEntrada:t100 PortaEntrada:i "
        "ServidorSaida:t100 PortaSaida:i ContaPadrao:b ", keys({"Filial", "Codigo"})))

PCP_TABLE(ECF_SOCIOSTITULARES, makeTable(QStringLiteral("ECF_SOCIOSTITULARES"),
        "Filial:i Codigo:i DataAlteraQuadSoc:d DataFimSoc:d CodPais:t4 IndQualiSocio:t2 CpfCnpj:t14 "
        "Nome:t60 Qualif:t2 PercCapTot:f PercCapVot:f CpfRepreLegal:t14 QualifRepLegal:t1 ",
    keys({"Filial", "Codigo"})))

PCP_TABLE(ECF_RENDIMENTOSSOCIOS, makeTable(QStringLiteral("ECF_RENDIMENTOSSOCIOS"),
        "Filial:i Codigo:i Pais:t3 IndPfPJ:t2 CpfCnpj:t14 Nome:t60 Qualif:t2 VlRemTrab:f "
        "VlLucDividendo:f VlJur:f VlDemaisRend:f VlIR:f ",
    keys({"Filial", "Codigo"})))

// ---------------------------------------------------------------- products and sizes

PCP_TABLE(ESTPROMA, comMetadeLivre(makeTable(QStringLiteral("ESTPROMA"),
        "Filial:s Cod_Reduz:i NOME2:t35 NOME3:t35 UNID_PAD:t3 UNID_DIPI:t3 CONVERSAO:f "
        "PESO:f SIT_TRIBUT:t1 QTD_FIS:f QTD_MIN:f QTD_PTOENC:f QTD_ENC:f QTD_PED:f "
        "QTD_EMP1:f QTD_EMP2:f QTD_EMB:f PER_IPI_E:f RED_IPI_E:f PER_ICM_E:f RED_ICM_E:f "
        "DATA_ORDC:d DATA_ENTR:d QTD_ENTR:f PRECO_ENTR:f ULTIMOCUST:f COMPRADOR:t6 PER_IPI_S:f "
        "RED_IPI_S:f PER_ICM_S:f RED_ICM_S:f QTD_VEND:f PRECO_VEND:f DATA_VEND:d DATA_PED:d "
        "DATA_L1:d DATA_L2:d DATA_L3:d DATA_L4:d DATA_L5:d DATA_L6:d LISTA1:f "
        "LISTA2:f LISTA3:f LISTA4:f LISTA5:f LISTA6:f PER_COMIS1:f PER_COMIS2:f "
        "PER_COMIS3:f PER_COMIS4:f PER_COMIS5:f PER_COMIS6:f GRADE:t1 PRECO_S_PC:t1 SITUACAO:t1 "
        "SUBST_TRIB:t1 REFERENCIA:t20 GRAU:t1 TRANSF_ICM:f PESOBRUTO:f VALORDIPI:f TIPO:t1 "
        "LOCALIZA:t20 MARCA:t20 CONTRCOMOD:t12 OBSERV1:t65 OBSERV2:t65 LISTAPRECO:t1 Cod_For1:i "
        "Cod_For2:i Cod_For3:i Cod_For4:i Cod_For5:i Cod_For6:i Cod_Ult_Fo:i Cod_Ult_Cl:i "
        "Nr_Ult_Nf:i NOME1:t45 Nivel1:t2 Nivel2:t3 Nivel3:t4 Nivel4:t3 Nivel5:t6 "
        "Nivel6:t10 CLAS_FISC:t8 Multiplicador:f CT:f Classe:t2 Cod_Onu:t4 DATA_L7:d "
        "DATA_L8:d DATA_L9:d DATA_L10:d LISTA7:f LISTA8:f LISTA9:f LISTA10:f "
        "PER_COMIS7:f PER_COMIS8:f PER_COMIS9:f PER_COMIS10:f Comprimento:f Producao:t1 Lote:t10 "
        "DataLote:d Proporcao:t8 RefFornec:t16 Densidade:f Origem:t1 Margem:f Din:t5 "
        "Formula:t10 CustoIntermediario:f TempoOperacao:f CodCT:s CustoMedio:f Largura:f Pr_cus_zun:t13 "
        "RegistroMS:t13 CodigoDCB:t5 ProdutoControlado:b TipoComplementoNfe:i Unid_Consumo:t3 Qtd_Conv:f CodServico:t4 "
        "Validade:i TipoValidade:t1 DataCadastro:d Codigo_Markup:i ClasseDeRisco:t6 GrupoEmbalagem:t6 Cod_Ferramenta:s "
        "PercPis:f PercCofins:f CListServ:t5 IssqnRetido:t1 TipoItemSped:t2 GTIN_cEAN:t14 PisAliqQtd:t1 "
        "CofinsAliqQtd:t1 Altura:f CodOutroSistema:t30 CodANP:t9 PercConteudoImportado:f CodAliqZeroPisCofins:t10 PercCalcAproxImp:f "
        "CST_PisCofins:t2 CodEnquadIPI:t3 CEST:t7 EnquadIpiSusp:t3 EnquadIpiImune:t3 PercRedIssqn:f VlrParcelaImpFCI:f "
        "VlrMedVendaItImp:f CodigoContabil:i CEST_Bkp:t7 ",
    keys({"Filial", "Cod_Reduz"}),
    ordensProdutos({ix("Nome", {"Filial", "NOME1", "Cod_Reduz"}),
                    ix("Classificacao", {"Filial", "Nivel1", "Nivel2", "Nivel3", "Nivel4", "Nivel5", "Nivel6", "Cod_Reduz"}),
                    ix("Classificacao_fiscal", {"Filial", "CLAS_FISC", "Cod_Reduz"}),
                    ix("Marca_do_produto", {"Filial", "MARCA", "Cod_Reduz"}),
                    ix("Nivel_Alfa", {"Filial", "Nivel1", "Nivel2", "Nivel3", "Nivel4", "Nivel5", "NOME1", "Cod_Reduz"}),
                    ix("referencia_do_produto", {"Filial", "REFERENCIA", "Cod_Reduz"}),
                    ix("Ref_Fornec", {"Filial", "RefFornec", "Cod_Reduz"})}))))

PCP_TABLE(TAMANHO, makeTable(QStringLiteral("TAMANHO"),
        "Filial:s Cod_Reduz:i TAMANHO:t4 LISTA1:f LISTA2:f LISTA3:f LISTA4:f "
        "LISTA5:f LISTA6:f ParesTalao:i GTIN_CodEAN:t14 QuantPorTalao:f Grupo:t2 Peso_Liq:f ",
    keys({"Filial", "Cod_Reduz", "TAMANHO"})))

PCP_TABLE(OBSEPROD, makeTable(QStringLiteral("OBSEPROD"),
        "Filial:i Cod_Reduz:i Sequencia:s Observacao:t70 ",
    keys({"Filial", "Cod_Reduz", "Sequencia"})))

PCP_TABLE(NOMLISTA, makeTable(QStringLiteral("NOMLISTA"),
        "Filial:s Lista:t1 Descricao:t20 "
        "PerComisExt:c PerComisInt:c ",
    keys({"Filial", "Lista"})))

PCP_TABLE(ALIQBASE, makeTable(QStringLiteral("ALIQBASE"),
        "Filial:s Cod_Reduz:i REGIAOFISC:t2 ALIQUOTA:f BASEICMS:f ALIQCUPOM:f COD_CARIMB:s "
        "PercSubst:f ModBc:t1 ModBcST:t1 CstICMS:t2 Base_IsentaOutras:t1 DiferimentoParcial:t1 CstIcmsNFCe:t2 "
        "AliqPobrezaIncST:t1 AliqPobreza:f ",
    keys({"Filial", "Cod_Reduz", "REGIAOFISC"})))

PCP_TABLE(ALIQBASE_IMPORTACAO, makeTable(QStringLiteral("ALIQBASE_IMPORTACAO"),
        "Filial:i Cod_Reduz:i CodPais:t4 Operacao:t1 PercImpImportacao:f ",
    keys({"Filial", "Cod_Reduz", "CodPais"})))

PCP_TABLE(ESTPROMA_FCI, makeTable(QStringLiteral("ESTPROMA_FCI"),
        "Filial:i Cod_Reduz:i PercConteudoImportado:f PrecoUnit:f DataFCI:d NumeroProt:t60 NumeroFCI:t60 ",
    keys({"Filial", "Cod_Reduz"})))

PCP_TABLE(ESTPROMANCM, makeTable(QStringLiteral("ESTPROMANCM"),
        "Ncm:t12 Descricao:t200 BlocoP:t1 DataCad:d DataManutencao:d CST_Icms:t2 CSOSN_Icms:t3 ",
    keys({"Ncm"})))

// Customer prices and packagings: only the fields this module reads.
PCP_TABLE(PRECOCLI, makeTable(QStringLiteral("PRECOCLI"),
        "FILIAL:s COD_REDUZ:i LISTA:t2 PRECO:f ", {}, {ix("Produto", {"FILIAL", "COD_REDUZ", "LISTA"})}))

PCP_TABLE(EMBALAGE, makeTable(QStringLiteral("EMBALAGE"),
        "Codigo:s Descricao:t30 Peso_Liq:f ", keys({"Codigo"})))

// ---------------------------------------------------------------- orders

PCP_TABLE(PDCPS, makeTable(QStringLiteral("PDCPS"),
        "Filial:s SISTEMA:t1 Cod_Clifor:i Num_PdCp:i Num_Progr:i Cod_Moeda:s Cod_Banco:i "
        "Nat_Oper:s Est_Hist:s Cod_Vend1:i Cod_Vend2:i Vct_Codigo:s Tr_Codigo:i CONSIGNAC:t1 "
        "DT_EMISSAO:d DT_LANCAM:d DT_INIENT:d DT_FIMENT:d VLR_PDCP:f VLRENTPDCP:f CRIA_DUPL:t1 "
        "DESC_DUPL:f ICMS_TRANS:f VLR_SEGURO:f COMPLNATOP:t1 SOLICI_VIA:t1 COMIS1:f COMIS2:f "
        "PRZ_VENC1:s PRZ_VENC2:s PRZ_VENC3:s PRZ_VENC4:s PRZ_VENC5:s PRZ_VENC6:s PRZ_VENC7:s "
        "PRZ_VENC8:s PRZ_VENC9:s PRZ_VEN10:s BONIPERVLR:t1 VLR_BONIFI:f REDESPACHO:t20 COD_MOTORI:t3 "
        "FRT_CIFFOB:s QT_VOLUME:f ESPEC_VOLU:t15 MARCA:t10 NUMER_VOLU:t15 PESO_BRUT:f PESO_LIQUI:f "
        "SITUACAO:t1 OBSER1:t50 OBSER2:t50 ORDCOMPCLI:t20 DESEN_ORIG:t20 Tipo:t3 Vendedor:t15 "
        "Desp_Financ:f ObservMemo:m Vlr_Frete:f HoraEntrega:t5 EndEntrega:i FoneEntrega:i HoraEmissao:t5 "
        "Dt_OCCli:d LojaOC:i Producao:t1 ImprimiuTalao:b Cod_Atelier:i DataSaidaMP:d DataEntradaPP:d "
        "DataMovProducao:d OrcaOS:t10 DataAutoriza:d Ordemservico:i ChaveMovimento:t30 ChaveMovSaida:t30 ChaveOrcOsv:t20 "
        "ValorAtacado:f PlacaVeiculo:t15 UsuarioInclusao:t6 COMPRADOR:t30 Cod_Prospec:i ",
    keys({"Filial", "SISTEMA", "Num_PdCp", "Cod_Clifor"})))

// Half of each page is left free (PostgreSQL): a talão run marks every order item of its range, and
// a mark that finds room on its page writes no index entry while `GEROU_LOTE` stays out of the
// indexes.
const TableDef& PDCPI()
{
    static const TableDef t = [] {
        TableDef d = makeTable(QStringLiteral("PDCPI"),
        "Filial:s SISTEMA:t1 Num_Pdcp:i Cod_Clifor:i Num_Item:s Cod_Reduz:i Sequencia:s "
        "Cod_Deposi:i NotaFiscal:i Car_Codigo:s Num_Petic:i NumOrdServ:i DESCR_PROD:t60 DESCR_PRO2:t35 "
        "DESCR_PRO3:t35 SIT_TRIBUT:t2 TAMANHO:t4 QUANTIDADE:f QT_CANCELA:f QT_ENTREGE:f PRECO_UNIT:f "
        "PER_IPI:f DT_ENTITEM:d DES_PR_VLR:t1 VLR_DESCIT:f PERCACREC:f COD_CCUSTO:t10 DT_LANCAM:d "
        "DT_FATURA:d OBS_CANCEL:t30 DESENHO:t20 DT_ENTINI:d DT_ENTPREV:d SITUACAO:t3 QTD_FORMAS:s "
        "GEROU_LOTE:t1 LARGURA:t1 PERC_COMIS:f COMPLFICHA:t2 Observacao:t60 Cod_Venda:t1 Per_Comis1:f "
        "Per_Comis2:f TipoPreco:t1 Saldo:f ARequisitar:b Largura2:f Altura:f Compriment:f "
        "Qtd_Pecas:f ListaPreco:f Unid_Pad:t3 UnidPreco:t3 Num_Progr:i Formula:t10 Cod_Embal:s "
        "QT_PRODUCAO:f Fabrica:t10 Plano:t10 Ficha:t10 PercDescPreco:f Lista2:f DifIcms:f "
        "Cobertura:s DataFimProd:d Preco_Orig:f Lista:t1 QtdItens:s Cod_Trilho:s Nat_Oper:s "
        "ComplNatOp:t1 Cod_Contab:i Quantid2:f Unid2:t3 NumOrca:i ItemOrca:s CalcIcmIpi:t1 "
        "Cod_Ferramenta:s HoraEntrega:t5 Lote:t20 Aplicacao:i ListasPreco:t50 PerComisExt:t25 PerComisInt:t25 "
        "Marcacao:t10 Qt_Transfe:f ",
    keys({"Filial", "SISTEMA", "Num_Pdcp", "Cod_Clifor", "Num_Item"}),
    {ix("Clifor_Pedido_Sequencia", {"Filial", "SISTEMA", "Cod_Clifor", "Num_Pdcp", "Sequencia"}),
     ix("Pedido_Clifor_Sequencia", {"Filial", "SISTEMA", "Num_Pdcp", "Cod_Clifor", "Sequencia"}),
     ix("Reduzido_Pedido_Clifor", {"Filial", "Cod_Reduz", "Num_Pdcp", "Cod_Clifor"}),
     // the orders with an item in a range of programmes, read on the index alone
     ix("Programa_Pedido_Clifor", {"Filial", "SISTEMA", "Num_Progr", "Num_Pdcp", "Cod_Clifor"})});
        d.fillFactor = 50;
        return d;
    }();
    return t;
}

// ---------------------------------------------------------------- invoices

PCP_TABLE(NOTAS, makeTable(QStringLiteral("NOTAS"),
        "Filial:s Num_Nota:i Tipo_Nota:s Cod_Clifor:i DT_ENTRADA:d Nat_Oper:s Est_Hist:s "
        "Ctb_Hist:s Nota_Final:i Cod_Vend1:i Cod_Vend2:i Cod_Vende2:i Tr_Codigo:i Cod_Banco:i "
        "NotaCupom:i SISTEMA:t1 DT_LANCAM:d DT_EMISSAO:d VLR_NOTA:f VLR_DESCON:f VLR_ICMS:f "
        "VLR_IPI:f VLR_OUTICM:f VLR_OUTIPI:f VLR_CREIPI:f BT_ICMS:f BI_ICMS:f BO_ICMS:f "
        "BT_IPI:f BI_IPI:f BO_IPI:f VLR_DOLAR:f FRETE_NO:f FRETE_CO:f ICMS_FRETE:f "
        "COMPLNATOP:t1 PERC_ICMS:f SERIE:t3 ESTADO:t2 PERC_BONIF:f VLR_BONIFI:f FRT_CIFFOB:s "
        "QT_VOLUME:f ESPEC_VOLU:t15 MARCA:t10 NUMER_VOLU:t15 PESO_BRUT:f PESO_LIQUI:f BT_ISSQN:f "
        "PERC_ISSQN:f VLR_ISSQN:f OBSERVACAO:t50 DESPES_TRI:f DESPES_ISE:f BT_SUBSTIT:f VLR_ICMSUB:f "
        "VLR_FRURAL:f VLR_INSS:f VLR_IRRF:f Cod_Contab:i Prazo:t20 Desc_Venc:f Desp_Financ:f "
        "Vct_Codigo:i Comis1_Dupli:f Vlr_EntrDupli:f Dt_EntrDupli:d Dias_DescDupli:s Transf_Icms:f TDoc_Cod:i "
        "TIPO_EDI:t1 PercReduBaseIcms:f IpiSuspenso:b OC_DOCLIE:t50 Hora_Emissao:t5 RetornoCanhoto:b Emissao_AE:b "
        "CPF:t14 Resiscomex:t12 Cod_Moeda:t3 Despsiscom:t11 AnoEnt:s Vlr_MP135:f Anulada:b "
        "Loja:s Emitente:t1 VlrNotaDolar:f Insc_Est:t16 Vlr_Seguro:f Sintegra:b Vlr_Vale:f "
        "Vlr_Pis:f Vlr_Cofins:f Vlr_ContSocial:f Bi_SGaucho:f NSU:i APrazo:b StatusCUP:t5 "
        "PercIcmsSimples:f ValorIcmsSimples:f Placa:t7 UFPlaca:t2 Situacao:t1 Sequencial:dt ChaveAcesso:t44 "
        "Protocolo:t20 FormaPagto:i Desp_Aduaneira:f Vlr_ImpImport:f Vlr_TotProd:f PercPis:f PercCofins:f ",
    keys({"Filial", "Num_Nota", "Tipo_Nota", "Cod_Clifor", "DT_ENTRADA"})))

PCP_TABLE(NOTAI, comMetadeLivre(makeTable(QStringLiteral("NOTAI"),
        "Filial:s Num_Nota:i Tipo_Nota:s Cod_Clifor:i DT_ENTRADA:d Num_Item:s Parametro:s "
        "Cod_Reduz:i Cod_Deposi:i Ord_Compra:i It_OrdComp:s Cod_Contab:i Car_Codigo:s ConsCodigo:i "
        "ConsPedido:i ConsItem:s Nota_Saida:i ANO_MES:t6 DESCR_PROD:t60 TAMANHO:t4 QUANTIDADE:f "
        "PRECO_UNIT:f BT_ICMS:f BI_ICMS:f BO_ICMS:f BT_IPI:f BI_IPI:f BO_IPI:f "
        "VLR_CUSTO:f VLR_MEDIO:f CTB_MEDIO:f VLR_ICMS:f VLR_IPI:f VLR_CREIPI:f VLR_DOLAR:f "
        "FRETE_NO:f FRETE_CO:f ICMS_FRETE:f VLR_DESCIT:f DESCIT_PV:t1 COD_CCUSTO:t10 DT_LANCAM:d "
        "COD_VENDA:t1 CUSTO_INF:f ALIQ_ICMS:f COMPRIMENT:f LARGURA:f ALTURA:f ORDCOMPCLI:t10 "
        "VLR_COMISS:f ULTIMOCUST:f PRECO_VENDA:f Vlr_inss:f Vlr_irrf:f Bt_Substit:f Vlr_IcmSub:f "
        "Cod_Vend2:i Cod_Vend1:i Per_Comis1:f Per_Comis2:f TipoPreco:t1 Lista3:f Unid_Pad:t3 "
        "QTD_PECAS:f UnidPreco:t3 Cod_Embal:s Formula:t10 Qt_Volumes:f Lista2:f DifIcms:f "
        "SIT_TRIBUT:t3 Quantidade2:f Vlr_Remessa:f VlrComis2:f CalcIcmIpi:t1 AliquotaIPI:f Nat_Oper:s "
        "ComplNatOp:t1 NumOS:i ItemOS:s Vlr_Mp135:f Bi_SGaucho:f Dt_Validade:d Lote:t20 "
        "Descr_Pro2:t45 Cod_Deposi2:i Data_Ent:d Desp_Aduaneira:f Vlr_ImpImport:f Vlr_Pis:f Vlr_Cofins:f "
        "Vlr_BaseImpImport:f ",
    keys({"Filial", "Num_Nota", "Tipo_Nota", "Cod_Clifor", "DT_ENTRADA", "Num_Item"}),
    {ix("AnoMes", {"Filial", "ANO_MES", "Cod_Reduz", "TAMANHO", "Cod_Deposi"}),
     ix("Reduzido", {"Filial", "Cod_Reduz", "DT_ENTRADA"})})))

PCP_TABLE(NOTAI3, makeTable(QStringLiteral("NOTAI3"),
        "Filial:s Num_Nota:i Tipo_Nota:s Cod_Clifor:i DT_ENTRADA:d Num_Item:s SitTribut_Ipi:t3 "
        "SitTribut_Pis:t3 SitTribut_Cofins:t3 Bt_Icms_Despesas:f Bi_Icms_Despesas:f Bo_Icms_Despesas:f Vlr_Frete:f Vlr_Outras_Despesas:f "
        "Vlr_Seguro:f Vlr_Icms_Despesas:f SitTribut_ISSQN:t3 Ncm:t10 ModBC_Icms:t1 ModBC_IcmsST:t1 PercRedBaseCalcICMS:f "
        "PercRedBaseCalcICMS_ST:f CSOSN:t4 CSOSN_pCredSN:f CSOSN_vCredSN:f VlrBaseIcmsST_RetAnt:f VlrIcmsST_RetAnt:f PercPis:f "
        "PercCofins:f CListServ:t5 CSitTribIssqn:t1 VlrIssqn:f BaseIssqn:f PercIssqn:f IssqnRetido:t1 "
        "VlrIssqnRetido:f VlrBaseISSQNRetido:f IndTotal:t1 GTIN_cEAN:t14 PICMSST:f VlrBasePis:f VlrBaseCofins:f "
        "PisAliqQtd:t1 CofinsAliqQtd:t1 NaoAtualizaSaldos:t1 Vlr_Cred_IcmsST:f NumeroFCI:t60 VTotTrib_aproxNFe:f ",
    keys({"Filial", "Num_Nota", "Tipo_Nota", "Cod_Clifor", "DT_ENTRADA", "Num_Item"})))

// ---------------------------------------------------------------- customers and suppliers

PCP_TABLE(CLIFOR, makeTable(QStringLiteral("CLIFOR"),
        "Filial:s Cod_Clifor:i Sistema:t1 NOME:t40 FANTASIA:t40 CIDADE:t40 CID_COB:t40 "
        "CID_ENT:t40 ESTADO:t2 EST_COB:t2 EST_ENT:t2 COD_CEPEND:t8 COD_CEPCOB:t8 COD_CEPENT:t8 "
        "ENDERECO:t40 END_COB:t40 END_ENT:t40 BAIRRO:t20 BAICOB:t20 BAIENT:t20 NUMERO:i "
        "NUM_COB:i NUM_ENT:i TELEX:t11 FAX:t15 TELEFONE1:t15 TELEFONE2:t15 CGC:t14 "
        "INSC_EST:t16 DATA_ULTC:d VALOR_ULTC:f DTMAIORCOM:d MAIOR_COM:f ICM:f NOM_CONTAT:t20 "
        "LIMITCRED:f MAXDIASATR:s DTINILIMAT:d DT_VALCONC:d DATA_CAD:d CODCONTABI:t15 QTD_VISITA:s "
        "CIFFOB:t1 OBSERVCRED:t50 DESP_FINAN:f Cod_Vend1:i Cod_Vend2:i Cod_Regiao:s Cod_Banco:i "
        "Cod_Conc:s Vct_Codigo:s Cod_Transp:i Cod_Moeda:s Tipo:s MaxDiasPrz:s DDDFone1:t4 "
        "DDDFone2:t4 DDDFax:t4 E_Mail:t40 CaixaPostal:f COMISSAO:f Placa:t7 Veiculo:t20 "
        "COMPLEMENTO:t20 COMPLCOB:t20 COMPLENT:t20 OBSERVACAO:t80 HomePage:t40 Agencia:t10 Banco:t4 "
        "Conta:t15 Ativo:b Observa2:t80 Data_Renov:d Per_Entr:f IpiSuspenso:b SCI:b "
        "Transf_ICMS:f Cod_Sintel:t8 Sigla_AVEB:t3 Contrato:i TipoContrato:t20 Cod_Pais:t4 Simples:b "
        "Revenda:b VlrMinPed:f Cod_RamoAtiv:s DataAberturaEmp:d NumRadio:t10 CodMunicipio:t7 ListaPrecoPref:i "
        "ConsumidorFinal:t1 Cod_RamoAtiv2:i Cod_RamoAtiv3:i CodRegiaoFiscal:t2 CAE:t10 NaoCalcIcmsDifParc:t1 Praca_Banc:t6 "
        "Cod_Sacado:t5 Ult_Aditivo:i NumOnLine:t10 CodEnquadra:s CodMuniEnt:t7 EmailCompr:t60 UsuInclusao:t6 "
        "InscSuframa:t9 Cod_Contab:i CodCarimbosAdiNFE:t100 Web_Factoring:t1 InscMunicipal:t20 CodigoWebServiceNFe:i FormaPgto:i "
        "ImprimeCodigoProd:t1 DescontoBoleto:f DataAtualiza:d ",
    keys({"Filial", "Cod_Clifor"}),
    {ix("Nome_do_Cliente_Fornecedo", {"Filial", "NOME"})}))

PCP_TABLE(VENDEDOR, makeTable(QStringLiteral("VENDEDOR"),
        "COMISSAO:f Filial:s Cod_Vende:i NOME_VENDE:t35 CALC_IRPF:t1 UltiPedido:i Desconto:f "
        "Valor_Venda:f Comis_Superior:f Cod_Banco:i Agencia:t5 Conta:t30 Quantidade:s Cod_Vend2:i "
        "Loja:s DVAgencia:t1 Email:t50 FatorComis:f Senha:t10 NivelUsuario:t3 ",
    keys({"Filial", "Cod_Vende"})))

PCP_TABLE(TRANSPOR, makeTable(QStringLiteral("TRANSPOR"),
        "Tr_Codigo:i TR_NOME:t40 ",
    keys({"Tr_Codigo"})))

PCP_TABLE(ESTADO, makeTable(QStringLiteral("ESTADO"),
        "ESTADO:t2 DESCRICAO:t25 REGIAOFISC:t1 ",
    keys({"ESTADO"})))

PCP_TABLE(PAISES, makeTable(QStringLiteral("PAISES"),
        "CODIGO:t4 NOME:t60 CodGiaRS:t3 ",
    keys({"CODIGO"}), {ix("ID_NOME", {"NOME"})}))

// A customer's partners and attorneys, and its children: only the fields the customer module's
// rules read; the suite's customer register keeps the rest.
PCP_TABLE(SOCIOS, makeTable(QStringLiteral("SOCIOS"),
        "Filial:s Cod_Clifor:i Tipo:t1 Sexo:t1 EstCivil:t1 CartHabilita:t20 Rg:t20 CnpjCpf:t14 ",
    {}, {ix("Cliente", {"Filial", "Cod_Clifor"})}))

PCP_TABLE(FILHOS, makeTable(QStringLiteral("FILHOS"),
        "Filial:s Cod_Clifor:i Numero:s Batismo:t1 Bt_Data:d Bt_Local:t40 Bt_Igreja:t40 "
        "Prim_Comun:t1 Pc_Data:d Pc_Local:t40 Pc_Igreja:t40 Crisma:t1 Cr_Data:d Cr_Local:t40 Cr_Igreja:t40 ",
    keys({"Filial", "Cod_Clifor", "Numero"})))

// The municipalities (the branch register's search); kept by the suite's customer register.
PCP_TABLE(MUNIC, makeTable(QStringLiteral("MUNIC"),
        "CoMunicipio:t7 NoMunicipio:t60 CoCep:t5 InFaixa:t10 ",
    keys({"CoMunicipio"})))

PCP_TABLE(VENCTO, makeTable(QStringLiteral("VENCTO"),
        "Filial:s Vct_Codigo:s VCT_VENC1:s VCT_PERC1:f VCT_PDES1:f VCT_DDES1:s VCT_VENC2:s "
        "VCT_PERC2:f VCT_PDES2:f VCT_DDES2:s VCT_VENC3:s VCT_PERC3:f VCT_PDES3:f VCT_DDES3:s "
        "VCT_VENC4:s VCT_PERC4:f VCT_PDES4:f VCT_DDES4:s VCT_VENC5:s VCT_PERC5:f VCT_PDES5:f "
        "VCT_DDES5:s VCT_VENC6:s VCT_PERC6:f VCT_PDES6:f VCT_DDES6:s VCT_VENC7:s VCT_PERC7:f "
        "VCT_PDES7:f VCT_DDES7:s VCT_VENC8:s VCT_PERC8:f VCT_PDES8:f VCT_DDES8:s VCT_VENC9:s "
        "VCT_PERC9:f VCT_PDES9:f VCT_DDES9:s VCT_VENC10:s VCT_PERC10:f VCT_PDES10:f VCT_DDES10:s "
        "VCT_PACRES:f Descricao:t40 VCT_VENC11:s VCT_PERC11:f VCT_PDES11:f VCT_DDES11:f VCT_VENC12:s "
        "VCT_PERC12:f VCT_PDES12:f VCT_DDES12:f VCT_PDESC:f ",
    keys({"Filial", "Vct_Codigo"})))

// ---------------------------------------------------------------- stock

PCP_TABLE(SLDPR, comMetadeLivre(makeTable(QStringLiteral("SLDPR"),
        "Filial:s Ano_Mes:t6 Cod_Reduz:i Tamanho:t4 Cod_Deposi:i Fisico:f Fisico2:f Medio:f "
        "Financeiro:f Dolar:f ",
    keys({"Filial", "Ano_Mes", "Cod_Reduz", "Tamanho", "Cod_Deposi"}))))

PCP_TABLE(HISTEST, makeTable(QStringLiteral("HISTEST"),
        "Est_Hist:s DESCR_HIST:t30 ATUCADPROD:t1 CONVERSAO:f Param_Hist:s Hist_Trans:s Tipo_EDI:t2 ",
    keys({"Est_Hist"})))

PCP_TABLE(DEPOSITO, makeTable(QStringLiteral("DEPOSITO"),
        "Filial:s Cod_Deposi:i DESC_DEPOS:t30 AbateSaldo:b ",
    keys({"Filial", "Cod_Deposi"}), {ix("Nome", {"Filial", "DESC_DEPOS"})}))

// Goods out for processing: no key of its own.
PCP_TABLE(BENEF, makeTable(QStringLiteral("BENEF"),
        "Filial:s ONum_Nota:i OTipo_Nota:s OCodClifor:i OData_Ent:d ONum_Item:s DNum_Nota:i "
        "DTipo_Nota:s DCodClifor:i Cod_Reduz:i Saldo:f ",
    {}, {ix("Origem", {"Filial", "ONum_Nota", "OTipo_Nota", "OCodClifor", "OData_Ent", "ONum_Item"})}))

// ---------------------------------------------------------------- classification, finance, others

const TableDef& ESTNIV(int level)
{
    static const QList<TableDef> t = [] {
        static const int sizes[] = {2, 3, 4, 3, 6};
        QList<TableDef> out;
        for (int n = 1; n <= 5; ++n) {
            TableDef d(QStringLiteral("ESTNIV%1").arg(n));
            d.add(QStringLiteral("Filial"), pcp::db::FieldKind::Integer);
            d.str(QStringLiteral("Nivel%1").arg(n), sizes[n - 1]);
            d.str(QStringLiteral("Descric%1").arg(n), 30);
            d.key({QStringLiteral("Filial"), QStringLiteral("Nivel%1").arg(n)});
            d.index(QStringLiteral("Descricao"), {QStringLiteral("Filial"), QStringLiteral("Descric%1").arg(n)});
            out << d;
        }
        return out;
    }();
    if (level < 1 || level > 5) throw pcp::db::DbError(QStringLiteral("ESTNIV%1 does not exist").arg(level));
    return t[level - 1];
}

const TableDef& CONNIV(int level)
{
    static const QList<TableDef> t = [] {
        QList<TableDef> out;
        for (int n = 1; n <= 8; ++n) {
            TableDef d(QStringLiteral("CONNIV%1").arg(n));
            d.str(QStringLiteral("Nivel%1").arg(n), 6);
            d.str(QStringLiteral("Descric%1").arg(n), 30);
            d.key({QStringLiteral("Nivel%1").arg(n)});
            d.index(QStringLiteral("Descricao"), {QStringLiteral("Descric%1").arg(n)});
            out << d;
        }
        return out;
    }();
    if (level < 1 || level > 8) throw pcp::db::DbError(QStringLiteral("CONNIV%1 does not exist").arg(level));
    return t[level - 1];
}

PCP_TABLE(CARIMBO, makeTable(QStringLiteral("CARIMBO"),
        "Car_Codigo:s CAR_DESC1:t70 CAR_DESC2:t70 CAR_DESC3:t70 ",
    keys({"Car_Codigo"})))

PCP_TABLE(CODENQUADIPI, makeTable(QStringLiteral("CODENQUADIPI"),
        "Codigo:t3 Tipo:t10 Descricao:m DescricaoReduzida:t200 ",
    keys({"Codigo"})))

PCP_TABLE(CODLISTASERVICOS, makeTable(QStringLiteral("CODLISTASERVICOS"),
        "CListServ:t5 Descricao:t255 ",
    keys({"CListServ"})))

PCP_TABLE(CONTAS, makeTable(QStringLiteral("CONTAS"),
        "Filial:s Cod_Reduz:i NOME:t35 ",
    keys({"Filial", "Cod_Reduz"})))

PCP_TABLE(DUPLICAT, makeTable(QStringLiteral("DUPLICAT"),
        "Filial:s SISTEMA:t1 Cod_Clifor:i DUPLICATA:t10 DATA_ENT:d Nota:i TDoc_Cod:i "
        "Cod_Banco:i Cod_Histo:s Cod_Moeda:s Cod_Vend1:i Cod_Vend2:i Reduzido:s Contr_Redu:s "
        "Cod_CCusto:s Instr_Banc:s PEDIDO:t10 VALOR:f VALOR_ICMS:f VALOR_IPI:f VALOR_MERC:f "
        "VALOR_NOTA:f PER_DESC:f DESCATEVCT:s DATA_EMI:d DATA_VEN:d TIPO_VCTO:t1 COMISS1:f "
        "VLRCOMISS1:f COMISS2:f VLRCOMISS2:f OBS1:t50 OBS2:t50 NUM_REGIST:t20 DTA_REMESS:d "
        "PERC_JURO:f DEVE_JURO:t1 DPL_JURCOB:f PROTEST_DD:s Nome:t40 Contrato:t8 COD_CONTAB:s "
        "Vlr_Inss:f Saldo:f Dias:f Data_VcOri:d Contratant:i Vlr_Desag:f Vlr_AdVal:f "
        "Taxa_Cobr:f Vlr_IOF:f Vlr_CPMF:f Dias_Prorr:f Vlr_Frete:f Tipo_Cobranca:t1 Banco_Favorecido:i "
        "Ag_Favorecido:t5 Conta_Favorecido:t10 Cod_Barras:t50 UsoDoBanco:t20 NossoNumero_Favorecido:t20 Usuario:t60 Seq_Cartas:s "
        "TipoMovimento:t1 RegSpc:b EmitiuDuplicata:b EmitiuBoleto:b Vlr_MP135:f NumRegSpc:t10 PrazoAdicional:s "
        "Cobrador:t40 Ano:s Mes:s ",
    keys({"Filial", "SISTEMA", "Cod_Clifor", "DUPLICATA", "DATA_ENT"}),
    {ix("NotaCliente", {"Filial", "SISTEMA", "Cod_Clifor", "Nota"})}))

// Several settlements of one duplicate: the sequence completes the key.
PCP_TABLE(BAIXADPL, makeTable(QStringLiteral("BAIXADPL"),
        "Filial:s SISTEMA:t1 Cod_Clifor:i DUPLICATA:t10 DATA_ENT:d DATA_PAG:d Num_Seq:s "
        "VALOR:f DATA_CON:d PAGOVEND:t5 OBS1:t50 DATA_LANC:d NR_CHEQUE:t10 TDoc_Cod:i "
        "Cod_Banco:i Reduzido:s Contr_Redu:s Cod_Histo:s CodHisBx1:s CodHisBx2:s Cod_Contab:i ",
    keys({"Filial", "SISTEMA", "Cod_Clifor", "DUPLICATA", "DATA_ENT", "Num_Seq"})))

PCP_TABLE(FORMULA, makeTable(QStringLiteral("FORMULA"),
        "Filial:s Formula:t10 Cod_Reduz:i Cor:t20 ", keys({"Filial", "Formula"})))

PCP_TABLE(FORMULAI, makeTable(QStringLiteral("FORMULAI"),
        "Filial:s Formula:t10 OrdComp:s Componente:i Percentual:f ",
    keys({"Filial", "Formula", "OrdComp"})))

PCP_TABLE(ORCAOFIC, makeTable(QStringLiteral("ORCAOFIC"),
        "Filial:s Tipo:t1 Codigo:i Situacao:t1 ", keys({"Filial", "Tipo", "Codigo"})))

PCP_TABLE(ORCAOFII, makeTable(QStringLiteral("ORCAOFII"),
        "Filial:s Tipo:t1 NumOrca:i TipoItem:t1 Cod_Reduz:i Quantidade:f ",
    {}, {ix("Orcamento", {"Filial", "Tipo", "NumOrca"})}))

// ---------------------------------------------------------------- technical sheets and rails
// Key fields are never NULL: the main sheet of a product has the complement '' (empty text).

PCP_TABLE(FICHATEC, makeTable(QStringLiteral("FICHATEC"),
        "Filial:s Cod_Reduz:i COMPLFICHA:t2 REFERENCIA:t15 CLASSICLI:t15 COR:t15 FORMA:t15 "
        "CONSTRUCAO:t15 NAVALHA:t15 DATACAD:d DATAREV1:d DATAREV2:d DATAREV3:d CARIMBO:t60 "
        "OBSERV1:t70 OBSERV2:t70 OBSERV3:t70 OBSERV4:t70 OBSERV5:t70 FAIXAVISCO:t20 FAIXASOLID:t20 "
        "DESEN_ORIG:t20 DESEN_EMPR:t20 REVISAO1:t20 REVISAO2:t20 REVISAO3:t20 INSTR_TRAB:t20 Situacao:t20 "
        "LOTE_MINIM:f QUAN1:f VIDA_UTIL:f VISCOSIDAD:f VIDA_ATUAL:f PESOBORRAC:f PECASMOLDE:f "
        "QtdCorte:f QtdBase:f PRECOSUGERIDO:f Percdifpreco:f CORRIDA:t4 TRANSITO:s DATA_UTIL:d "
        "DtaUltProd:d VALIDADE1:t30 VALIDADE2:t30 PecasPorPlaca:f Cod_Clifor:i Setor:t1 UltimoCusto:f "
        "Cod_Maquina:i Trilhos:t50 ",
    keys({"Filial", "Cod_Reduz", "COMPLFICHA"})))

PCP_TABLE(FICHATIT, makeTable(QStringLiteral("FICHATIT"),
        "Filial:s Cod_Reduz:i COMPLFICHA:t2 OrdComp:s Componente:i Grupo:s QUANTIDADE:f "
        "UTILIZACAO:t15 OBSERV:t30 QT_CANCELA:f QT_PRODUZ:f PERCNOGRPO:f PERCNOPROD:f QtdCurso:f "
        "QtdConsu:f QtdPlus:f PercQuebra:f QTD_OPERAR:s IMT:t6 APLICACAO:s Comprimento:f Largura:f "
        "EmitirOrdServ:t1 ImprimirOS:t1 Operacoes:m CodCor:t6 UniConsu:t3 UniPlus:t3 NumCortes:i "
        "UnidPorCorte:f Setor:i TipoItem:t4 OrdemImpressao:s ",
    keys({"Filial", "Cod_Reduz", "COMPLFICHA", "OrdComp"})))

PCP_TABLE(CONSUMO, makeTable(QStringLiteral("CONSUMO"),
        "Filial:s Cod_Reduz:i Componente:i OrdComp:s COMPLFICHA:t2 TAMANHO:t4 CONSUMO:f GRUPO:t4 "
        "AGRUPA:t1 Largura:f Comprimento:f Rendimento:f ",
    keys({"Filial", "Cod_Reduz", "Componente", "OrdComp", "COMPLFICHA", "TAMANHO"}),
    {ix("Ordem_do_Componente", {"Filial", "Cod_Reduz", "COMPLFICHA", "OrdComp", "TAMANHO"})}))

// Production orders: one header per production-order number (the order item it was made from in
// Item), its component lines and their consumption per size. The rebuild from the sheets writes
// its changed headers and lines over the stored ones: half free, they stay on their pages.
PCP_TABLE(OS, comMetadeLivre(makeTable(QStringLiteral("OS"),
        "Filial:s NumOrdServ:i Item:s Pedido:i Cod_Clifor:i Cod_Reduz:i Num_Progr:i Dt_Produca:d "
        "Referencia:t15 Cor:t15 ClassiCli:t15 Navalha:t15 Carimbo:t60 Observ1:t70 Observ2:t70 "
        "Observ3:t70 Observ4:t70 Situacao:t1 Posicao:t2 ",
    keys({"Filial", "NumOrdServ", "Item"}),
    {ix("Dt_Produc_OrdServ", {"Filial", "Dt_Produca", "NumOrdServ"})})))

PCP_TABLE(OSI, comMetadeLivre(makeTable(QStringLiteral("OSI"),
        "Filial:s NumOrdServ:i OrdComp:i Cod_Clifor:i Pedido:i Item:s Cod_Reduz:i Componente:i "
        "Quantidade:f Qtd_Operar:s Aplicacao:s Utilizacao:t15 IMT:t6 Observ:t30 EmitirOrdServ:t1 "
        "ImprimirOS:t1 QtdCurso:f Operacoes:m Comprimento:f Setor:i ",
    keys({"Filial", "NumOrdServ", "OrdComp"}))))

PCP_TABLE(CONSUOSI, makeTable(QStringLiteral("CONSUOSI"),
        "Filial:s NumOrdServ:i OrdComp:i Tamanho:t4 Consumo:f Grupo:t4 ",
    keys({"Filial", "NumOrdServ", "OrdComp", "Tamanho"})))

// Production sheets: a priced bill of materials made from a technical sheet.
PCP_TABLE(FICHAPROD, makeTable(QStringLiteral("FICHAPROD"),
        "Filial:s Codigo:i DataCadastro:d Cod_Reduz:i Quantidade:f Descricao:m ",
    keys({"Filial", "Codigo"})))

PCP_TABLE(FICHAPRODIT, makeTable(QStringLiteral("FICHAPRODIT"),
        "Filial:s Cod_Ficha:i Num_Item:s Componente:i UnidPad:t3 Descricao:t60 Quantidade:f PrecoUnit:c ",
    keys({"Filial", "Cod_Ficha", "Num_Item"})))

PCP_TABLE(APLICA, makeTable(QStringLiteral("APLICA"),
        "Cod_Aplica:s DESC_APLIC:t30 SAITALAO:t1 CONSCOURO:t1 CONSMATER:t1 CORTEAVIAM:t1 AGRUPA:t1 "
        "CONFIRMA:t1 Monta_Nome:t1 SAICONTRO:t1 AVIAMENTO:t1 ALMOXARIF:t1 Orcamento:t1 OrdemImpr:s "
        "ImprConsumoEmGrade:b ",
    keys({"Cod_Aplica"}), {ix("Descricao_da_Aplicacao", {"DESC_APLIC"})}))

PCP_TABLE(TRILHO, makeTable(QStringLiteral("TRILHO"),
        "Filial:s Cod_Trilho:i Descricao:t30 QtdHora:f Externo:b OrdemImpr:s ",
    keys({"Filial", "Cod_Trilho"})))

// The machines a sheet header picks its `Cod_Maquina` from; kept by the suite's other modules.
PCP_TABLE(Maquinas, makeTable(QStringLiteral("Maquinas"),
        "Codigo:i Descricao:t40 ",
    keys({"Codigo"})))

// ---------------------------------------------------------------- install database

// The company list of the installation. `Grupo` is a number; companies of one group are
// offered together.
PCP_TABLE(EMPRESA, makeTable(QStringLiteral("EMPRESA"),
        "Codigo:s Nome:t30 Diretorio:t30 Grupo:f Loja:s MultiEmpresas:b ClienteUnico:b ProdutoUnico:b ",
    keys({"Codigo"})))

#undef PCP_TABLE

const QList<TableDef>& sharedTables()
{
    static const QList<TableDef> all = [] {
        QList<TableDef> l{FILIAL(), FILIAL2(), LIMITCOD(), ESTOQCFG(), ESCRICFG(), CRECFG(), FATURCFG(),
                          PEDIDCFG(), CONTCFG(), ACESSO(), CODLISTASERVICOSISS(), FATURCFG_NUMERACOES(),
                          EMAIL_CONTAS(), ECF_SOCIOSTITULARES(), ECF_RENDIMENTOSSOCIOS(),
                          ESTPROMA(), TAMANHO(), OBSEPROD(), NOMLISTA(), ALIQBASE(), ALIQBASE_IMPORTACAO(),
                          ESTPROMA_FCI(), ESTPROMANCM(), PRECOCLI(), EMBALAGE(),
                          PDCPS(), PDCPI(), NOTAS(), NOTAI(), NOTAI3(),
                          CLIFOR(), SOCIOS(), FILHOS(), VENDEDOR(), TRANSPOR(), ESTADO(), PAISES(), MUNIC(), VENCTO(),
                          SLDPR(), HISTEST(), DEPOSITO(), BENEF()};
        for (int n = 1; n <= 5; ++n) l << ESTNIV(n);
        for (int n = 1; n <= 8; ++n) l << CONNIV(n);
        l << CARIMBO() << CODENQUADIPI() << CODLISTASERVICOS() << CONTAS() << DUPLICAT() << BAIXADPL()
          << FORMULA() << FORMULAI() << ORCAOFIC() << ORCAOFII()
          << FICHATEC() << FICHATIT() << CONSUMO() << APLICA() << TRILHO() << Maquinas()
          << OS() << OSI() << CONSUOSI() << FICHAPROD() << FICHAPRODIT()
          << GrupoApl() << GrpAplIt() << CORES()
          << pcp::ParametrosEmpresaDef() << pcp::UsuariosDef() << pcp::LogSysTiposDef() << GRADE();
        l << CALENDAR() << PREVPROD() << RefOskel();
        l << tabelasProdutos();
        l << talaoTables();
        l << ObsPdcpi();
        l << PDCPICX();
        return l;
    }();
    return all;
}

const QList<TableDef>& installTables()
{
    static const QList<TableDef> all{EMPRESA()};
    return all;
}

const TableDef* sharedTable(const QString& name)
{
    for (const auto& t : sharedTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

} // namespace pcp::data

/*
 * Edits the current branch together with two companion rows, its complementary row and the
 * settings row of the active module. The constructor makes the tables and then the pages bound to
 * them; formShow checks authorisation, limits the tables to the branch and puts the three rows in
 * edit state. On saving, validate brings the typed values of the companion rows into their
 * datasets and postRecord posts the three rows as one. Cancelling and closing both pass through
 * cancelaDemais, which drops what is pending in the companion rows. The partner grids and the IPI
 * code list stay outside that save.
 */
#include "app/CadFilial.h"
#include "app/FilialDados.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "core/Senha.h"
#include "data/Alias.h"
#include "data/Tabelas.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Widgets.h"
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::app {

namespace {

bool editando(const db::Dataset& ds)
{
    // Active is tested first, so the state of a closed dataset is never asked for.
    return ds.Active() && (ds.State() == db::DsState::Edit || ds.State() == db::DsState::Insert);
}

const QString kSaia = u"Saia do sistema para que as alterações tenham efeito!!!"_s;

} // namespace

TFoCadFilial* FoCadFilial() { return gui::Screens::find<TFoCadFilial>(); }

// Gives the settings table of a module from its name, ignoring case and surrounding blanks: "
// escrita " gives ESCRICFG. An empty or unknown name falls back to ESTOQCFG, the same table as the
// stock module's.
QString TFoCadFilial::tabelaConfiguracao(const QString& sistema)
{
    const QString s = sistema.trimmed().toUpper();
    if (s == u"FATURAMENTO"_s || s == u"SISTEMA INTEGRADO"_s) return u"FATURCFG"_s;
    if (s == u"ESTOQUE"_s) return u"ESTOQCFG"_s;
    if (s == u"ESCRITA"_s) return u"ESCRICFG"_s;
    if (s == u"CONTABILIDADE"_s) return u"CONTCFG"_s;
    return u"ESTOQCFG"_s;
}

// Describes the screen to the base class. It runs while the base is still being constructed, so it
// must not touch members of this class. The field names given here are also the keys by which
// montaPaginas finds controls, as with DATAPROCES and CodMunicipio; renaming one here without the
// other makes that lookup miss.
RegisterConfig TFoCadFilial::configuracao()
{
    RegisterConfig c;
    c.name = u"TFoCadFilial"_s;
    c.caption = u"Cadastro de Filiais"_s;
    c.layout = RegisterLayout::Tabs;
    c.table = u"FILIAL"_s;
    c.columns = {{u"Filial"_s, u"Filial"_s, 50}, {u"NOME"_s, u"Nome"_s, 250}};
    auto sn = [](const char* f, const char* cap) {
        RegisterField r(QString::fromUtf8(f), QString::fromUtf8(cap), RegisterField::Check);
        return r;
    };
    RegisterField fechaCaixa(u"FechaCaixa"_s, u"Com Fechamento de Caixa"_s, RegisterField::Check);
    RegisterField termServ(u"TermServ"_s, u"Terminal Service"_s, RegisterField::Check);
    RegisterField dataGlobal(u"DATAPROCES"_s, u"Data global"_s, RegisterField::Date);
    c.fields = {{u"NOME"_s, u"Nome"_s},
                {u"FIL_ENDERE"_s, u"Endereço"_s},
                {u"FIL_NUMERO"_s, u"Número"_s},
                {u"FIL_COMPLE"_s, u"Complemento"_s},
                {u"FIL_BAIRRO"_s, u"Bairro"_s},
                {u"FIL_CIDADE"_s, u"Cidade"_s},
                {u"FIL_ESTADO"_s, u"UF"_s},
                {u"FIL_CEP"_s, u"CEP"_s},
                {u"CGC"_s, u"CNPJ"_s},
                {u"INSCEST"_s, u"Inscr. Estadual"_s},
                {u"INSCMUN"_s, u"Inscr. Municipal"_s},
                {u"IeSubstTributaria"_s, u"IE Subst. Tributária"_s},
                {u"FIL_FONE"_s, u"Fone"_s},
                {u"FIL_FAX"_s, u"Fax"_s},
                {u"Email"_s, u"Email"_s},
                {u"Site_HomePage"_s, u"Site"_s},
                {u"Fantasia1"_s, u"Fantasia"_s},
                {u"Banco"_s, u"Banco"_s},
                {u"Agencia"_s, u"Agência"_s},
                {u"Conta"_s, u"Conta"_s},
                {u"CodMunicipio"_s, u"Cód. Município"_s},
                {u"Cod_CNAE"_s, u"CNAE"_s},
                dataGlobal,
                fechaCaixa,
                termServ,
                sn("MAOOBRA", "Usa Mão de Obra"),
                sn("USAMETRCUB", "Usa M3"),
                sn("BLOQSLDNEG", "Bloqueia Venda Saldo Negativo")};
    c.codeField = u"Filial"_s;
    c.codeRule = CodeRule::Typed;
    c.codeEditableOnAlter = false;
    c.postRule = PostRule::Helper;
    c.enterMovesFocus = true;
    c.centered = true;
    // the fields scroll, so the screen fits a 1024 x 768 desktop below the menu bar
    c.scrollFields = true;
    c.size = QSize(760, 620);
    return c;
}

TFoCadFilial::TFoCadFilial(QWidget* parent) : TFoCadFilial(data::Alias::Quarvo().db(), parent) {}

TFoCadFilial::TFoCadFilial(db::Database& db, QWidget* parent) : RegisterScreen(db, configuracao(), parent)
{
    // These four tables have the screen as parent and go with it. conf_ is held by a unique_ptr
    // instead, because it may be replaced when the active module calls for another table.
    compl_ = new db::Table(db, u"FILIAL2"_s, this);
    compl_->setObjectName(u"TDadosFilialCompl"_s);
    enquad_ = new db::Table(db, u"CODENQUADIPI"_s, this);
    enquad_->setObjectName(u"tbCodEnquadIPI"_s);
    socios_ = new db::Table(db, u"ECF_SOCIOSTITULARES"_s, this);
    socios_->setObjectName(u"TbEcfSociosTitulares"_s);
    rendimentos_ = new db::Table(db, u"ECF_RENDIMENTOSSOCIOS"_s, this);
    rendimentos_->setObjectName(u"TbEcfRendimentos"_s);
    try {
        // The code list does not depend on the branch, so it is opened once here without a range.
        // A failure is shown and the screen is still built.
        enquad_->Open();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // Comes after the tables are made, because the controls built there keep pointers to them.
    montaPaginas();
    // "Cancelar" also drops the other rows' changes and leaves the screen
    connect(button(u"BotaoCancelar"_s), &QPushButton::clicked, this, [this] {
        cancelaDemais();
        close();
    });
}

TFoCadFilial::~TFoCadFilial() = default;

// Builds what the configuration can't describe: the extra rows of the first page and the pages
// after it. Controls on the branch row bind to table(), those on the complementary row to compl_.
// The object names are part of the contract, as aplicarNosProdutos finds its edits by them.
void TFoCadFilial::montaPaginas()
{
    auto* cad = editPanel();
    // The rows below are appended to the base's own grid, so the edit panel has to be laid out by
    // a QGridLayout.
    auto* gl = qobject_cast<QGridLayout*>(cad->layout());
    // further rows of the "Cadastro" fields, under the same captions column
    auto linha = [cad, gl](const QString& titulo, QWidget* campo) {
        const int r = gl->rowCount();
        auto* l = new QLabel(titulo, cad);
        // The label takes its name from the field, so a field must be named before it is passed
        // in: edDataSistema gives lbedDataSistema.
        l->setObjectName(u"lb"_s + campo->objectName());
        l->setBuddy(campo);
        gl->addWidget(l, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        gl->addWidget(campo, r, 1, Qt::AlignLeft);
    };
    // the module settings date, as wide as the global date above it
    auto* data = new gui::DBDateEdit(cad);
    data->setObjectName(u"edDataSistema"_s);
    if (QWidget* global = control(u"DATAPROCES"_s)) data->setFixedWidth(global->maximumWidth());
    linha(u"Data sistema"_s, data);
    // Kept unbound for now, since the table behind it depends on the active module;
    // abreConfiguracao binds it.
    dataSistema_ = data;
    auto* autXml = new gui::DBEdit(compl_, u"AutXmlCNPJ_01"_s, cad);
    autXml->setObjectName(u"edAutXmlCNPJ_01"_s);
    // Wide enough for a fully punctuated CNPJ in the current font, plus 16 pixels for the frame
    // and margins.
    autXml->setFixedWidth(autXml->fontMetrics().horizontalAdvance(u"00.000.000/0000-00"_s) + 16);
    linha(u"CNPJ autorizado XML"_s, autXml);
    // the report logo and its buttons
    auto* logoBox = new QWidget(cad);
    logoBox->setObjectName(u"pnLogomarca"_s);
    auto* lh = new QHBoxLayout(logoBox);
    lh->setContentsMargins(0, 0, 0, 0);
    logo_ = new gui::DBImage(&table(), u"Logomarca"_s, logoBox);
    logo_->setObjectName(u"imLogomarca"_s);
    logo_->setFixedSize(160, 90);
    logo_->setFrameShape(QFrame::StyledPanel);
    lh->addWidget(logo_);
    auto* lb = new QVBoxLayout;
    lb->addWidget(gui::button(logoBox, u"btEscolherLogo"_s, u"Escolher Logo"_s, [this] { escolherLogo(); }));
    lb->addWidget(gui::button(logoBox, u"btSalvarLogo"_s, u"Salvar Logo"_s, [this] { salvarLogo(); }));
    lb->addWidget(gui::button(logoBox, u"btLimparLogo"_s, u"Limpar Logo"_s, [this] { limparLogo(); }));
    lb->addStretch(1);
    lh->addLayout(lb);
    lh->addStretch(1);
    linha(u"Logomarca"_s, logoBox);

    // municipality search next to its code
    if (auto* ed = qobject_cast<QLineEdit*>(control(u"CodMunicipio"_s))) {
        auto* bt = gui::button(cad, u"btPesqMunicipio"_s, u"..."_s, [this, ed] {
            pesquisa(ed, table(), u"CodMunicipio"_s,
                     pesquisaMunicipioSql(), {}, {},
                     u"CoMunicipio"_s, u"NoMunicipio"_s);
        });
        bt->setFixedWidth(28);
        const int idx = gl->indexOf(ed);
        // The index is -1 when the edit does not sit directly in this grid, and then nothing is
        // moved. Otherwise its cell is read before the edit is taken out, as the position is lost
        // with the removal, and a row holding both the edit and the button takes the same cell and
        // span.
        if (idx >= 0) {
            int r, c, rs, cs;
            gl->getItemPosition(idx, &r, &c, &rs, &cs);
            gl->removeWidget(ed);
            auto* h = new QHBoxLayout;
            h->setSpacing(4);
            h->addWidget(ed);
            h->addWidget(bt);
            h->addStretch(1);
            gl->addLayout(h, r, c, rs, cs);
        }
    }

    // "Tributação"
    QWidget* trib = pages()->addPage(u"tsTributacao"_s, u"Tributação"_s);
    auto* tl = new QVBoxLayout(trib);
    auto* subTrib = new gui::PageControl(trib);
    subTrib->setObjectName(u"pcTributacao"_s);
    tl->addWidget(subTrib);
    QWidget* geral = subTrib->addPage(u"tsGeral"_s, u"Geral"_s);
    {
        gui::FieldGrid fg(geral);
        auto* simples = new gui::DBCheckBox(u"Optante pelo Simples"_s, &table(), u"Simples"_s, geral);
        simples->setObjectName(u"cbSimples"_s);
        fg.addWide(simples);
        auto* crt = new gui::DBComboBox(geral);
        crt->setObjectName(u"cbCrt_CodRegTributario"_s);
        // The two lists go by position: the text starting with "3" stores the code "3". An entry
        // added to one needs its partner in the other.
        crt->setItems({u"1 - Simples Nacional"_s, u"2 - Simples Nacional - excesso de sublimite da receita bruta"_s,
                       u"3 - Regime Normal"_s},
                      {u"1"_s, u"2"_s, u"3"_s});
        crt->bind(&table(), u"Crt_CodRegTributario"_s);
        fg.addRow(u"Regime tributário"_s, crt);
        auto* codServ = new gui::DBEdit(compl_, u"Cod_municipal_servicos"_s, geral);
        codServ->setObjectName(u"edCod_municipal_servicos"_s);
        fg.addRow(u"Cód. municipal serviços"_s, codServ);
        const QList<std::pair<const char*, const char*>> nums{
            {"Perc_MP135", "% MP 135"}, {"PERC_ISSQN", "% ISSQN"}, {"PercIcmsSimples", "% ICMS Simples"},
            {"PERTRIBFRE", "% Trib. Frete"}, {"Per_Pis", "% PIS"}, {"Per_Cofins", "% COFINS"},
            {"FATQTITNF", "Max It NF"}, {"PERC_IRRF", "% IRRF"}, {"Perc_Inss", "% INSS"}};
        for (const auto& [f, cap] : nums) {
            auto* e = new gui::DBEdit(&table(), QString::fromUtf8(f), geral);
            e->setObjectName(u"ed"_s + QString::fromUtf8(f));
            e->setFixedWidth(90);
            fg.addRow(QString::fromUtf8(cap), e);
        }
        fg.addStretch();
    }
    QWidget* ipi = subTrib->addPage(u"tsIPI"_s, u"IPI"_s);
    {
        gui::FieldGrid fg(ipi);
        struct Cod { const char* campo; const char* titulo; const char* de; const char* ate; };
        // Each entry gives the field of the complementary row, its caption and the first and last
        // code the search may offer, so "Suspenso" offers 101 to 199. The range limits the search
        // button only; the edit and the lookup beside it are not given it.
        const Cod cods[] = {{"CodEnqdIpi_Imun", "Imune", "001", "099"},
                            {"CodEnqdIPI_Susp", "Suspenso", "101", "199"},
                            {"CodEnqdIpi_Isent", "Isento", "301", "399"}};
        for (const Cod& c : cods) {
            const QString campo = QString::fromUtf8(c.campo);
            auto* e = new gui::DBEdit(compl_, campo, ipi);
            // aplicarNosProdutos looks these edits up by this exact name, including the differing
            // case of "Ipi" and "IPI" in the field names.
            e->setObjectName(u"ed"_s + campo);
            e->setFixedWidth(50);
            // Bound to the same field as the edit, so code and description are two views of one
            // value.
            auto* lk = new gui::DBLookupCombo(compl_, campo, enquad_, u"Codigo"_s, u"DescricaoReduzida"_s, ipi);
            lk->setObjectName(u"lc"_s + campo);
            // Built for each row and captured by value, because the click comes long after the
            // loop variable is gone.
            const QString where = faixaEnquadramentoIpiSql(QString::fromUtf8(c.de), QString::fromUtf8(c.ate));
            auto* bt = gui::button(ipi, u"btPesq"_s + campo, u"..."_s, [this, e, campo, where] {
                pesquisa(e, *compl_, campo,
                         pesquisaEnquadramentoIpiSql(),
                         where, ordemEnquadramentoIpiSql(), u"Codigo"_s, u"DescricaoReduzida"_s);
            });
            bt->setFixedWidth(28);
            // Inside this loop the name stands for the row's layout and hides the lambda that adds
            // rows to the first page.
            auto* linha = new QHBoxLayout;
            linha->addWidget(e);
            linha->addWidget(bt);
            linha->addWidget(lk, 1);
            fg.addRow(QString::fromUtf8(c.titulo), linha);
        }
        fg.addWide(gui::button(ipi, u"btAplicarProdutos"_s, u"Aplicar nos produtos"_s, [this] { aplicarNosProdutos(); }));
        fg.addStretch();
    }

    // "Contabil"
    QWidget* cont = pages()->addPage(u"tsContabil"_s, u"Contabil"_s);
    auto* cl = new QVBoxLayout(cont);
    auto* subCont = new gui::PageControl(cont);
    subCont->setObjectName(u"pcContabil"_s);
    cl->addWidget(subCont);
    // Fills a page with one editor for each listed field of the complementary row. The table's
    // definition decides the kind: a date field gets a date editor, and anything else, including a
    // name the definition does not know, gets a plain edit. A field whose kind changes in the
    // definition therefore changes its editor here without further work.
    auto campos = [this](QWidget* page, const QList<std::pair<const char*, const char*>>& lista) {
        gui::FieldGrid fg(page);
        for (const auto& [f, cap] : lista) {
            const QString campo = QString::fromUtf8(f);
            QWidget* w;
            if (compl_->definition().field(campo) && compl_->definition().field(campo)->kind == db::FieldKind::Date)
                w = new gui::DBDateEdit(compl_, campo, page);
            else
                w = new gui::DBEdit(compl_, campo, page);
            w->setObjectName(u"ed"_s + campo);
            fg.addRow(QString::fromUtf8(cap), w);
        }
        fg.addStretch();
    };
    campos(subCont->addPage(u"tsComplemento"_s, u"Complemento"_s),
           {{"SpedCTB_NatLivro", "Natureza do livro"}, {"DataArqConstitutivos", "Data arq. constitutivos"},
            {"Nire", "NIRE"}, {"SpedCTB_NumLivro", "Número do livro"}});
    campos(subCont->addPage(u"tsSignatario"_s, u"Signatário"_s),
           {{"SpedCTB_Sign_Nome", "Nome"}, {"SpedCTB_Sign_Cpf", "CPF"}, {"SpedCTB_Sign_CRC", "CRC"},
            {"SpedCTB_Sign_UfCrc", "UF do CRC"}, {"SpedCTB_Sign_Qual", "Qualificação"},
            {"SpedCTB_Sign_CodInsc", "Cód. inscrição"}, {"SpedCTB_Sign_Email", "Email"},
            {"SpedCTB_Sign_Fone", "Fone"}});
    // "EFD"
    campos(pages()->addPage(u"tsEFD"_s, u"EFD"_s),
           {{"SpedEFD_IndNatPessJur", "Natureza pessoa jurídica"}, {"SpedEFD_AtivPredom", "Atividade preponderante"},
            {"ECF_CodNat", "Cód. natureza"}});

    // "Sped ECF": the parameters of records 0010 and 0020, block L, and block Y's partners
    QWidget* ecf = pages()->addPage(u"tsSpedECF"_s, u"Sped ECF"_s);
    auto* xl = new QVBoxLayout(ecf);
    auto* subEcf = new gui::PageControl(ecf);
    subEcf->setObjectName(u"pcSpedECF"_s);
    xl->addWidget(subEcf);
    // "S"/"N" flags of the complementary row, one check box each
    auto marcas = [this](gui::FieldGrid& fg, QWidget* page, const QList<std::pair<const char*, const char*>>& lista) {
        for (const auto& [f, cap] : lista) {
            const QString campo = QString::fromUtf8(f);
            // Made without a dataset and bound only after its two values are set, so that by the
            // time it is tied to the field it already works with "S" and "N".
            auto* c = new gui::DBCheckBox(QString::fromUtf8(cap), nullptr, campo, page);
            c->setValues(u"S"_s, u"N"_s);
            c->bind(compl_, campo);
            c->setObjectName(u"cb"_s + campo);
            fg.addWide(c);
        }
    };
    // a typed code of one record field, as the record's layout gives it
    auto codigos = [this](gui::FieldGrid& fg, QWidget* page, const QList<std::pair<const char*, const char*>>& lista) {
        for (const auto& [f, cap] : lista) {
            const QString campo = QString::fromUtf8(f);
            auto* e = new gui::DBEdit(compl_, campo, page);
            e->setObjectName(u"ed"_s + campo);
            e->setFixedWidth(50);
            fg.addRow(QString::fromUtf8(cap), e);
        }
    };
    {
        QWidget* page = subEcf->addPage(u"tsReg0010"_s, u"Reg 0010 - Par Trib"_s);
        gui::FieldGrid fg(page);
        // Column 2 takes the spare width, which keeps the short code edits next to their captions.
        fg.layout()->setColumnStretch(2, 1);
        codigos(fg, page,
                {{"ECF_OPT_REFIS", "Optante pelo Refis"}, {"ECF_OPT_PAES", "Optante pelo Paes"},
                 {"ECF_FORMA_TRIB", "Forma de tributação do lucro"}, {"ECF_FORMA_APUR", "Período de apuração"},
                 {"ECF_COD_QF_PJ", "Qualificação da pessoa jurídica"}, {"ECF_TIP_ESC_PRE", "Tipo de escrituração"},
                 {"ECF_TIP_ENT", "Tipo da entidade imune ou isenta"}, {"ECF_F_APUR_I", "Apuração do IRPJ (imune ou isenta)"},
                 {"ECF_APUR_CSLL", "Apuração da CSLL"}, {"ECF_OPT_EXT_RTT", "Optante pela extinção do RTT"},
                 {"ECF_DIF_FCONT", "Diferenças entre a contabilidade societária e o FCONT"}});
        fg.addStretch();
    }
    {
        // more flags than a small screen holds: the page scrolls
        QWidget* page = subEcf->addPage(u"tsReg0020"_s, u"Reg 0020 - Parametros Complementares"_s);
        auto* pl = new QVBoxLayout(page);
        // Has no parent yet; it is filled first and handed to the scroll area at the end of this
        // block.
        auto* conteudo = new QWidget;
        gui::FieldGrid fg(conteudo);
        fg.layout()->setColumnStretch(2, 1);
        codigos(fg, conteudo, {{"ECF_IND_ALIQ_CSLL", "Alíquota da CSLL"}, {"ECF_QTE_SCP", "Quantidade de SCP"}});
        marcas(fg, conteudo,
               {{"ECF_ADM_FUN_CLU", "Administradora de fundos e clubes de investimento"},
                {"ECF_PART_CONS", "Participações em consórcios de empresas"},
                {"ECF_OP_EXT", "Operações com o exterior"},
                {"ECF_OP_VINC", "Operações com pessoa vinculada, interposta pessoa ou país de tributação favorecida"},
                {"ECF_PJ_ENQUAD", "Enquadrada nos arts. 48 ou 49 da IN RFB 1.312/2012"},
                {"ECF_PART_EXT", "Participações no exterior"},
                {"ECF_ATIV_RURAL", "Atividade rural"},
                {"ECF_LUC_EXP", "Lucro da exploração"},
                {"ECF_RED_ISEN", "Isenção e redução do imposto para lucro presumido"},
                {"ECF_FIN", "Finor, Finam ou Funres"},
                {"ECF_DOA_ELEIT", "Doações a campanhas eleitorais"},
                {"ECF_PART_COLIG", "Participação avaliada pelo método de equivalência patrimonial"},
                {"ECF_VEND_EXP", "Vendas a comercial exportadora com fim específico de exportação"},
                {"ECF_REC_EXT", "Recebimentos do exterior ou de não residentes"},
                {"ECF_ATIV_EXT", "Ativos no exterior"},
                {"ECF_COM_EXP", "Comercial exportadora"},
                {"ECF_PGTO_EXT", "Pagamentos ao exterior ou a não residentes"},
                {"ECF_ECOM_TI", "Comércio eletrônico e tecnologia da informação"},
                {"ECF_ROY_REC", "Royalties recebidos do Brasil e do exterior"},
                {"ECF_ROY_PAG", "Royalties pagos a beneficiários do Brasil e do exterior"},
                {"ECF_REND_SERV", "Rendimentos de serviços, juros e dividendos recebidos"},
                {"ECF_PGTO_REM", "Pagamentos ou remessas de serviços, juros e dividendos"},
                {"ECF_INOV_TEC", "Inovação tecnológica e desenvolvimento tecnológico"},
                {"ECF_CAP_INF", "Capacitação de informática e inclusão digital"},
                {"ECF_PJ_HAB", "Habilitada em regime especial de tributação"},
                {"ECF_POLO_AM", "Polo industrial de Manaus e Amazônia Ocidental"},
                {"ECF_ZON_EXP", "Zonas de processamento de exportação"},
                {"ECF_AREA_COM", "Áreas de livre comércio"}});
        fg.addStretch();
        pl->addWidget(gui::scrollArea(page, u"sbReg0020"_s, conteudo));
    }
    campos(subEcf->addPage(u"tsBlocoL"_s, u"Bloco L"_s), {{"ECF_IndAvalEstoque", "Avaliação de estoque"}});
    QWidget* y = subEcf->addPage(u"tsBlocoY"_s, u"BlocoY"_s);
    auto* yl = new QVBoxLayout(y);
    auto* blocoY = new gui::PageControl(y);
    blocoY->setObjectName(u"pcBlocoY"_s);
    yl->addWidget(blocoY);
    // Puts one grid on a page, over a table that may still be closed. The rows come when
    // abreSocios opens it.
    auto grade = [](QWidget* page, const QString& nome, db::Table* t, const QList<gui::ColumnSpec>& cols) {
        auto* l = new QVBoxLayout(page);
        auto* g = new gui::DBGrid(t, cols, page);
        g->setObjectName(nome);
        g->fitTitles();
        l->addWidget(g);
    };
    grade(blocoY->addPage(u"tsY600"_s, u"Y600-Socios ou titulares"_s), u"grSocios"_s, socios_,
          {{u"Codigo"_s, u"Código"_s, 50}, {u"CpfCnpj"_s, u"CPF/CNPJ"_s, 110}, {u"Nome"_s, u"Nome"_s, 220},
           {u"Qualif"_s, u"Qualif."_s, 50}, {u"PercCapTot"_s, u"% Cap. Total"_s, 80}, {u"PercCapVot"_s, u"% Cap. Votante"_s, 80}});
    grade(blocoY->addPage(u"tsY611"_s, u"Y611 - Rendimentos"_s), u"grRendimentos"_s, rendimentos_,
          {{u"Codigo"_s, u"Código"_s, 50}, {u"CpfCnpj"_s, u"CPF/CNPJ"_s, 110}, {u"Nome"_s, u"Nome"_s, 220},
           {u"VlRemTrab"_s, u"Rem. Trabalho"_s, 90}, {u"VlLucDividendo"_s, u"Lucros/Div."_s, 90}, {u"VlIR"_s, u"IR"_s, 80}});
}

// Lets the user pick a code for an edit and stores it in the field of the given dataset. The
// select, filter and order come from the caller, so one routine serves both the municipality and
// the IPI codes.
void TFoCadFilial::pesquisa(QLineEdit* edit, db::Dataset& ds, const QString& campo, const QString& select,
                            const QString& where, const QString& ordem, const QString& campoCodigo,
                            const QString& campoDescricao)
{
    const QString antes = edit->text();
    SelecaoMultipla(database(), select, where, ordem, campoCodigo, campoDescricao, u"Codigo"_s, QString(), edit, 1);
    // An unchanged text means that nothing was chosen, or the same code again, and the field is
    // left alone. The field is also left alone outside edit state, where it could not take a
    // value.
    if (edit->text() == antes || !editando(ds)) return;
    ds.FieldByName(campo).SetValue(edit->text());
}

// Brings the settings row of the active module into edit state and ties the system date to it. It
// reads the branch code from table(), so that table must already be open on its row.
bool TFoCadFilial::abreConfiguracao()
{
    const QString nome = tabelaConfiguracao(Run().cSistemaAtivo);
    // The table is kept between calls and made anew only when the active module points to another
    // one. With the module at ESTOQUE and then ESCRITA, ESTOQCFG gives way to ESCRICFG.
    if (!conf_ || conf_->TableName().compare(nome, Qt::CaseInsensitive) != 0) {
        conf_ = std::make_unique<db::Table>(database(), nome);
        conf_->setObjectName(u"TConf"_s);
    }
    if (!conf_->Active()) conf_->Open();
    const QVariant filial = table().FieldByName(u"Filial"_s).Value();
    // No range is set on this table, so the branch's row has to be looked for.
    if (!conf_->Locate(u"Filial"_s, filial)) {
        conf_->Append();
        conf_->FieldByName(u"Filial"_s).SetValue(Run().nFilialAtual);
        // The new row is posted at once, before anything is typed. Cancelling the screen later
        // drops the edits made to it, not the row itself.
        conf_->Post();
        conf_->Locate(u"Filial"_s, Run().nFilialAtual);
    }
    // Not each settings table need have this field; without it the date stays unbound and is
    // disabled below.
    if (conf_->FindField(u"Data"_s).isValid())
        static_cast<gui::DBDateEdit*>(dataSistema_)->bind(conf_.get(), u"Data"_s);
    dataSistema_->setEnabled(conf_->FindField(u"Data"_s).isValid());
    return EditaRegistro(*conf_);
}

void TFoCadFilial::abreSocios()
{
    for (db::Table* t : {socios_, rendimentos_}) {
        if (t->Active()) continue;
        // The try is inside the loop, so a partner table that fails to open is reported and the
        // other is still tried.
        try {
            t->SetRange({Run().nFilialAtual}, {Run().nFilialAtual});
            t->Open();
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
}

// Leads the screen from authorisation to editing, and each step relies on the one before: the
// range is set before the base class shows the table, the row must exist before alterar, and the
// companion rows are opened only once the branch row is in edit state. An early exit closes
// through a zero timer, so the close runs after this method has returned.
void TFoCadFilial::formShow()
{
    negada_ = false;
    abreSocios();
    if (!AutorizaSenha(database(), 9)) {
        negada_ = true;
        // the screen goes as soon as it paints, without editing anything
        QTimer::singleShot(0, this, [this] { close(); });
        // Returns before the base class's formShow, so the branch row is neither loaded nor edited
        // by this call.
        return;
    }
    if (!table().Active()) {
        try {
            // Only the range is set here; the base class's formShow, called next, is relied on to
            // open the table. That way only the current branch comes in.
            table().SetRange({Run().nFilialAtual}, {Run().nFilialAtual});
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
    RegisterScreen::formShow();
    if (!table().Active() || table().IsEmpty()) {
        gui::Messages::error(u"Filial %1 não cadastrada"_s.arg(Run().nFilialAtual));
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    alterar();
    // The row may not have gone into edit state, and a screen that can't edit has no use here.
    if (!editing()) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // Done after alterar because the field takes a value only in edit state. A null becomes an
    // explicit "no" that is saved with the row.
    if (table().FieldByName(u"Simples"_s).IsNull()) table().FieldByName(u"Simples"_s).SetValue(false);
    // A failure with either companion row is shown but leaves the screen open on the branch row.
    // As both share one try, a failure in the complementary row also skips the settings row.
    try {
        if (!compl_->Active()) {
            compl_->SetRange({Run().nFilialAtual}, {Run().nFilialAtual});
            compl_->Open();
        }
        if (compl_->IsEmpty()) {
            // a branch without its complementary row gets one, so what is typed there is kept
            compl_->Append();
            // The new row is not posted here. It stays pending until the screen is saved, and
            // cancelaDemais drops it otherwise.
            compl_->FieldByName(u"Filial"_s).SetValue(Run().nFilialAtual);
        } else {
            EditaRegistro(*compl_);
        }
        abreConfiguracao();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    for (const QString& p : {u"tsTributacao"_s, u"tsContabil"_s, u"tsEFD"_s, u"tsSpedECF"_s}) pages()->setPageVisible(p, true);
    pages()->setActivePage(u"tsCadastro"_s);
}

// Asks for a second authorisation, separate from the one on opening, and then brings the typed
// values of both companion rows into their datasets. Returning false at any step comes before any
// posting.
bool TFoCadFilial::validate()
{
    if (!AutorizaSenha(database(), 51)) return false;
    // a typed value that does not convert keeps the screen editing, nothing is posted
    if (editando(*compl_) && !gui::updateRecord(*compl_)) return false;
    // The settings table does not exist if opening the companion rows failed earlier, hence the
    // test of the pointer.
    if (conf_ && editando(*conf_) && !gui::updateRecord(*conf_)) return false;
    return true;
}

std::optional<RecusaGravacao> TFoCadFilial::postRecord()
{
    // the branch, its complementary row and its settings row land together or not at all; a
    // refused one keeps the whole screen editing to be corrected
    return PostaRegistros(database(), {&table(), compl_, conf_.get()});
}

void TFoCadFilial::afterSave()
{
    // The notice comes before the close is queued, so the screen is still there behind it.
    gui::Messages::info(kSaia);
    QTimer::singleShot(0, this, [this] { close(); });
}

// Cancels pending edits in the complementary and settings rows only; the branch row is left to the
// base class. Rows not in edit state are skipped, so a second call, as when the cancel button is
// followed by formClose, finds nothing to do.
void TFoCadFilial::cancelaDemais()
{
    for (db::Dataset* ds : {static_cast<db::Dataset*>(compl_), static_cast<db::Dataset*>(conf_.get())}) {
        if (!ds || !editando(*ds)) continue;
        // One row that fails to cancel does not keep the other from being cancelled.
        try {
            ds->Cancel();
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
}

void TFoCadFilial::formClose()
{
    // Pending edits are dropped before the tables close, so that closing finds none of them open.
    cancelaDemais();
    for (db::Dataset* ds : {static_cast<db::Dataset*>(compl_), static_cast<db::Dataset*>(conf_.get()),
                            static_cast<db::Dataset*>(enquad_), static_cast<db::Dataset*>(socios_),
                            static_cast<db::Dataset*>(rendimentos_)}) {
        if (!ds) continue;
        // Errors are swallowed for each table separately, so that one failing close does not stop
        // the rest or the base class's own closing.
        try {
            ds->Close();
        } catch (const db::DbError&) {
        }
    }
    RegisterScreen::formClose();
}

// Passes the three IPI codes on to the products, after a confirmation. It works straight on the
// database and apart from the screen's save, so cancelling the screen afterwards does not undo it.
void TFoCadFilial::aplicarNosProdutos()
{
    if (!gui::Messages::yesNo(u"Confirma aplicar nos produtos sem CÓDIGO DE ENQUADRAMENTO DE IPI os códigos acima selecionados?"_s))
        return;
    // Reads what stands in the edit rather than the field, so a code just typed counts before it
    // is saved. A name that is not found gives an empty text.
    auto texto = [this](const char* nome) {
        auto* e = findChild<QLineEdit*>(QString::fromUtf8(nome));
        return e ? e->text().trimmed() : QString();
    };
    // Pairs each product column with the edit that feeds it. The exempt code goes to CodEnquadIPI,
    // whose name does not show it.
    const QList<std::pair<QString, QString>> passos{{u"EnquadIpiImune"_s, texto("edCodEnqdIpi_Imun")},
                                                     {u"EnquadIpiSusp"_s, texto("edCodEnqdIPI_Susp")},
                                                     {u"CodEnquadIPI"_s, texto("edCodEnqdIpi_Isent")}};
    try {
        aplicaEnquadramentoIpi(database(), passos);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        // Leaves without the "Ok" below, which is shown only when the update raised no error.
        return;
    }
    gui::Messages::plain(u"Ok"_s);
}

void TFoCadFilial::escolherLogo()
{
    const auto arq = gui::Messages::file(gui::FileDialogKind::Open, u"Escolher Logo"_s, {},
                                         u"Imagens (*.bmp *.jpg *.jpeg *.png)"_s);
    // Covers both a dismissed dialog and an empty name.
    if (!arq || arq->isEmpty()) return;
    // The row must be in edit state before the image is loaded, since the image control is bound
    // to its field. The new logo stays pending until the screen is saved.
    if (!EditaRegistro(table())) return;
    if (!logo_->loadFromFile(*arq)) gui::Messages::error(u"Não foi possível carregar a imagem %1"_s.arg(*arq));
}

void TFoCadFilial::salvarLogo()
{
    const auto arq = gui::Messages::file(gui::FileDialogKind::Save, u"Salvar Logo"_s, {},
                                         u"Imagens (*.bmp *.jpg *.jpeg *.png)"_s);
    if (!arq || arq->isEmpty()) return;
    // The stored bytes are written as they are, so the extension chosen in the dialog does not
    // convert the image. Without a logo the result is an empty file.
    const QByteArray bytes = table().FieldByName(u"Logomarca"_s).AsBytes();
    QFile f(*arq);
    // A short write, as on a full disk, counts as a failure just like a file that can't be opened.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        gui::Messages::error(u"Não foi possível gravar a imagem em %1"_s.arg(*arq));
}

void TFoCadFilial::limparLogo()
{
    if (!gui::Messages::okCancel(u"Tem certeza de que deseja remover a imagem de logomarca da filial selecionada ?"_s))
        return;
    if (!EditaRegistro(table())) return;
    // Clears the field in the pending row only; the stored logo goes when the screen is saved.
    table().FieldByName(u"Logomarca"_s).Clear();
}

} // namespace pcp::app

#include "products/telas/TelaFicha.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "products/telas/PainelProdutos.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::products {

TelaFicha::TelaFicha(db::Database& db, VarianteFicha variante, const QString& nome, const QList<Coluna>& colunas,
                     const QStringList& buscas, const QStringList& preservados, QWidget* parent)
    : gui::Form(parent), db_(db), variante_(variante), filial_(Run().nFilialAtual), colunas_(colunas),
      preservados_(preservados)
{
    setObjectName(nome);
    setWindowTitle(u"Ficha de Estoque"_s);
    setCloseAction(gui::CloseAction::Free);
    // no border icons: the screen closes by "Fechar"
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 3);

    cabecalho_ = new QGridLayout;
    esquerda->addLayout(cabecalho_);

    auto* linhas = new QGridLayout;
    linhas->setHorizontalSpacing(2);
    linhas->setVerticalSpacing(1);
    esquerda->addLayout(linhas);
    const auto cria = [this](const QString& nomeCelula, int largura) {
        QLineEdit* e = gui::edit(this, nomeCelula);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(largura);
        return e;
    };
    for (int c = 0; c < colunas_.size(); ++c) linhas->addWidget(gui::label(this, u"lb"_s + colunas_[c].letra, colunas_[c].titulo), 0, c);
    const int cm = int(colunas_.size()) - 2, sf = int(colunas_.size()) - 1;
    linhas->addWidget(gui::label(this, u"lbAnterior"_s, u"Anterior"_s), 1, 0, 1, cm);
    sa01 = cria(u"sa01"_s, colunas_[cm].largura);
    Edit1 = cria(u"Edit1"_s, colunas_[sf].largura);
    linhas->addWidget(sa01, 1, cm);
    linhas->addWidget(Edit1, 1, sf);
    for (int i = 1; i <= kLinhasFicha; ++i) {
        for (int c = 0; c < colunas_.size(); ++c) {
            const QString n = colunas_[c].letra + QString::number(i);
            QLineEdit* e = cria(n, colunas_[c].largura);
            // a partner's name or an order number longer than its cell is read from its start
            if (colunas_[c].letra == u"c"_s || colunas_[c].letra == u"op"_s)
                connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
            celulas_.insert(n, e);
            linhas->addWidget(e, i + 1, c);
        }
    }
    Edit14 = cria(u"Edit14"_s, colunas_[cm].largura);
    Edit15 = cria(u"Edit15"_s, colunas_[sf].largura);
    linhas->addWidget(Edit14, kLinhasFicha + 2, cm);
    linhas->addWidget(Edit15, kLinhasFicha + 2, sf);

    rodape_ = new QVBoxLayout;
    esquerda->addLayout(rodape_);

    btIniciar = gui::button(this, u"btIniciar"_s, u"Iniciar"_s, [this] { Iniciar(); });
    btProximo = gui::button(this, u"btProximo"_s, variante == VarianteFicha::PorDeposito ? u"Proximo"_s : u"Próximo"_s,
                            [this] { Proximo(); });
    btFechar = gui::button(this, u"btFechar"_s, u"Fechar"_s, [this] { close(); });
    btProximo->setEnabled(false);
    esquerda->addLayout(gui::buttonRow({btIniciar, btProximo, btFechar}));

    ConfigPainelProdutos cp;
    cp.colunas = {{u"Cod_Reduz"_s, buscas.value(0), 60}, {u"REFERENCIA"_s, buscas.value(1), 110}, {u"NOME1"_s, buscas.value(2), 260}};
    cp.codigo = u"edCodReduz"_s;
    cp.referencia = u"edReferencia"_s;
    cp.nome = u"edProduto"_s;
    cp.rotuloCodigo = u"Codigo"_s;
    cp.rotuloReferencia = u"Referencia"_s;
    cp.rotuloNome = u"Nome do produto"_s;
    produtos_ = new PainelProdutos(db, filial_, cp, this);
    raiz->addWidget(produtos_, 2);

    meMesAno = gui::maskEdit(this, u"meMesAno"_s, u"!99/9999;0;_"_s, QDate::currentDate().toString(u"MMyyyy"_s));
}

TelaFicha::~TelaFicha() = default;

QLineEdit* TelaFicha::celula(const QString& coluna, int linha) const
{
    return celulas_.value(coluna + QString::number(linha));
}

void TelaFicha::abreEm(int produto, const QString& mes)
{
    produtos_->posicionaCodigo(produto);
    meMesAno->setText(mes);
}

QString TelaFicha::textoSaldo(int linha, double saldo)
{
    return Format(linha == kLinhasFicha ? u"%12.3f"_s : u"%12.4f"_s, {saldo});
}

void TelaFicha::limpaLinhasFicha()
{
    // every plain edit box but the searches and the screen's own kept fields; masks keep their text
    const QStringList guarda = preservados_ + QStringList{u"edCodReduz"_s, u"edProduto"_s, u"edReferencia"_s};
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (qobject_cast<gui::MaskEdit*>(e) || guarda.contains(e->objectName()) || e->objectName().isEmpty()) continue;
        e->clear();
    }
}

void TelaFicha::limpaLinhas()
{
    for (QLineEdit* e : std::as_const(celulas_)) e->clear();
}

void TelaFicha::estado(bool aguardando)
{
    btIniciar->setEnabled(!aguardando);
    btFechar->setEnabled(!aguardando);
    btProximo->setEnabled(aguardando);
}

void TelaFicha::Iniciar()
{
    try {
        limpaLinhasFicha();
        rodou_ = false;
        const QDate dia = PrimeiroDiaDoMes(meMesAno->maskText());
        if (!dia.isValid()) {
            gui::Messages::error(invalidDateText(u"01/"_s + meMesAno->shownText().trimmed()));
            meMesAno->setFocus();
            return;
        }
        if (PeriodoSemAcesso(variante_, Run().nFatModNf, dia)) {
            gui::Messages::info(u"Periodo Sem Acesso"_s);
            return;
        }
        const FiltroFicha f = filtro();
        const int produto = produtos_->produtoAtual();
        if (produto == 0) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList avisos;
        try {
            ficha_ = FichaEstoqueDoMes(db_, filial_, produto, dia, f, Run().nFatModNf, &avisos);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        for (const QString& a : avisos) gui::Messages::warning(a);
        rodou_ = true;
        aposLeitura();
        sa01->setText(Format(u"%12.4f"_s, {ficha_.valorAnterior}));
        Edit1->setText(Format(u"%12.4f"_s, {ficha_.saldoAnterior}));
        mostraPagina(0);
    } catch (const Falha& e) {
        gui::MostraFalha(e);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

void TelaFicha::Proximo()
{
    if (!aguardando()) return;
    try {
        mostraPagina(pagina_ + 1);
    } catch (const std::exception& e) {
        gui::MostraFalha(e);
    }
}

void TelaFicha::mostraPagina(int p)
{
    pagina_ = p;
    limpaLinhas();
    const QList<LinhaFicha> linhas = ficha_.pagina(p);
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaFicha& l = linhas[i];
        if (!l.notaCadastrada) {
            gui::Messages::warning(MensagemNotaFaltando(l));
            gui::Messages::warning(u"Saldo incorreto"_s);
        }
        celula(u"d"_s, i + 1)->setText(Format(u"%2.2d"_s, {l.data.day()}));
        celula(u"dc"_s, i + 1)->setText(QString::number(l.nota));
        preencheLinha(i + 1, l);
        celula(u"cm"_s, i + 1)->setText(Format(u"%12.4f"_s, {l.custoMedio}));
        celula(u"sf"_s, i + 1)->setText(textoSaldo(i + 1, l.saldo));
    }
    const bool espera = p + 1 < ficha_.paginas();
    estado(espera);
    if (espera) return;
    Edit14->setText(Format(u"%12.4f"_s, {ficha_.valorFinal()}));
    Edit15->setText(Format(u"%12.4f"_s, {ficha_.saldoFinal}));
    aposUltimaPagina();
}

bool TelaFicha::formCloseQuery()
{
    // "Fechar" stays off while a page waits for "Proximo"
    return !aguardando();
}

} // namespace pcp::products

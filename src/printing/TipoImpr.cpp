#include "printing/TipoImpr.h"

#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "printing/ImpressoraDesktop.h"
#include "printing/PrintEngine.h"
#include "printing/PrintFolders.h"
#include "printing/PrintPaths.h"
#include "printing/PrintSettings.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pcp {

namespace {

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

bool existeNaPasta(const QString& pasta, const QString& nome)
{
    const QStringList l = QDir(pasta).entryList(QDir::Files);
    for (const QString& n : l)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

TfoTipoImpr::TfoTipoImpr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("foTipoImpr"));
    setWindowTitle(QStringLiteral("Tipo de Impressão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* gbTipo = new QGroupBox(this);
    gbTipo->setObjectName(QStringLiteral("gbTipo"));
    rbGrafico = radio("rbGrafico", QStringLiteral("Grafico"), gbTipo);
    rbTexto = radio("rbTexto", QStringLiteral("Texto"), gbTipo);
    auto* lLinhas = new QLabel(QStringLiteral("Linhas por pagina"), gbTipo);
    MaskEdit1 = new QLineEdit(gbTipo);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(3);
    MaskEdit1->setValidator(new QIntValidator(0, 999, MaskEdit1));
    MaskEdit1->setFixedWidth(48);
    auto* lt = new QGridLayout(gbTipo);
    lt->addWidget(rbGrafico, 0, 0);
    lt->addWidget(rbTexto, 1, 0);
    lt->addWidget(lLinhas, 0, 1);
    lt->addWidget(MaskEdit1, 1, 1);

    auto* gbCompressao = new QGroupBox(this);
    gbCompressao->setObjectName(QStringLiteral("gbCompressao"));
    rbCompacta = radio("rbCompacta", QStringLiteral("Compactada"), gbCompressao);
    rbNormal = radio("rbNormal", QStringLiteral("Normal"), gbCompressao);
    auto* lc = new QVBoxLayout(gbCompressao);
    lc->addWidget(rbCompacta);
    lc->addWidget(rbNormal);

    gbOrientacao = new QGroupBox(this);
    gbOrientacao->setObjectName(QStringLiteral("gbOrientacao"));
    rbRetrato = radio("rbRetrato", QStringLiteral("Retrato"), gbOrientacao);
    rbPaisagem = radio("rbPaisagem", QStringLiteral("Paisagem"), gbOrientacao);
    auto* lo = new QVBoxLayout(gbOrientacao);
    lo->addWidget(rbRetrato);
    lo->addWidget(rbPaisagem);
    gbOrientacao->setVisible(false);

    auto* lImp = new QLabel(QStringLiteral("Impressora"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(260);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setVisible(false);

    lDirImpress = new QLabel(this);
    lDirImpress->setObjectName(QStringLiteral("lDirImpress"));
    LblMostraTs = new QLabel(this);
    LblMostraTs->setObjectName(QStringLiteral("LblMostraTs"));
    QFont bold = LblMostraTs->font();
    bold.setBold(true);
    LblMostraTs->setFont(bold);
    LblMostraTs->setCursor(Qt::PointingHandCursor);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);

    auto* grupos = new QHBoxLayout;
    grupos->addWidget(gbTipo);
    grupos->addWidget(gbCompressao);
    grupos->addWidget(gbOrientacao);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grupos);
    lay->addWidget(lImp);
    lay->addWidget(ComboBox1);
    lay->addWidget(ComboBox2);
    lay->addWidget(lDirImpress);
    lay->addWidget(LblMostraTs);
    lay->addWidget(btOK, 0, Qt::AlignRight);

    connect(rbTexto, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTextoClick(); });
    connect(rbGrafico, &QRadioButton::toggled, this, [this](bool on) { if (on) rbGraficoClick(); });
    connect(rbCompacta, &QRadioButton::toggled, this, [this](bool on) {
        if (on && rbGrafico->isChecked()) aplicaPadraoGrafico();
    });
    connect(rbNormal, &QRadioButton::toggled, this, [this](bool on) {
        if (on && rbGrafico->isChecked()) aplicaPadraoGrafico();
    });
    connect(rbRetrato, &QRadioButton::toggled, this, [this](bool on) { if (on) aplicaPadraoGrafico(); });
    connect(rbPaisagem, &QRadioButton::toggled, this, [this](bool on) { if (on) aplicaPadraoGrafico(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { entradaEscolhida(i); });
    connect(btOK, &QPushButton::clicked, this, [this] { confirma(); });
    ComboBox1->installEventFilter(this);
    LblMostraTs->installEventFilter(this);
}

bool TfoTipoImpr::eventFilter(QObject* o, QEvent* e)
{
    if (o == LblMostraTs && e->type() == QEvent::MouseButtonRelease) {
        desligaTS();
        return true;
    }
    if (o == ComboBox1 && e->type() == QEvent::FocusIn && rbGrafico->isChecked())
        escolheImpressoraGrafica();
    return QDialog::eventFilter(o, e);
}

void TfoTipoImpr::desligaTS()
{
    Run().lTermServ = false;
    LblMostraTs->setVisible(false);
}

void TfoTipoImpr::rbTextoClick()
{
    impressoraRecusada_ = false;
    gbOrientacao->setVisible(false);
    ComboBox1->setEnabled(true);
    MaskEdit1->setText(QStringLiteral("066"));
}

void TfoTipoImpr::rbGraficoClick()
{
    gbOrientacao->setVisible(true);
    const QChar o = Print().cOrientacao;
    if (o == u'P') rbPaisagem->setChecked(true);
    else rbRetrato->setChecked(true);
    aplicaPadraoGrafico();
    ComboBox1->setEnabled(false);
    escolheImpressoraGrafica();
}

void TfoTipoImpr::aplicaPadraoGrafico()
{
    const bool normal = rbNormal->isChecked();
    const bool paisagem = rbPaisagem->isChecked();
    const char16_t* linhas = normal ? (paisagem ? u"050" : u"070") : (paisagem ? u"073" : u"099");
    MaskEdit1->setText(QString::fromUtf16(linhas));
}

void TfoTipoImpr::escolheImpressoraGrafica()
{
    QString nome = Print().cImpressoraGrafica;
    bool escolheu = false;
    if (Hooks().dialogoImpressoraGrafica) {
        escolheu = Hooks().dialogoImpressoraGrafica(nome);
    } else {
        // No desktop to ask on (tests, batch runs).
        if (QGuiApplication::platformName() == u"offscreen" || QGuiApplication::platformName() == u"minimal") return;
        QPrinter printer;
        if (!nome.isEmpty()) printer.setPrinterName(nome);
        QPrintDialog dlg(&printer, this);
        escolheu = dlg.exec() == QDialog::Accepted;
        nome = printer.printerName();
    }
    if (escolheu) Print().cImpressoraGrafica = nome;
    impressoraRecusada_ = !escolheu;
}

void TfoTipoImpr::entradaEscolhida(int i)
{
    const QString t = ComboBox1->itemText(i);
    if (t == u"VISUALIZAR" || t == u"BROWSER" || t == u"EXCEL") rbTexto->setChecked(true);
}

void TfoTipoImpr::prepara()
{
    auto& run = Run();
    auto& ps = Print();
    impressoraRecusada_ = false;
    LeDiretoriosImpressao();

    // 2. terminal-server state and job folder
    LblMostraTs->setVisible(true);
    LblMostraTs->setText(QStringLiteral("*** Impressão Local"));
    LblMostraTs->setStyleSheet(QStringLiteral("color: blue"));
    lDirImpress->setText(QStringLiteral("Dir. de impressão: ") + QDir::toNativeSeparators(run.cDirImpTmp));
    if (run.lTermServ) {
        LblMostraTs->setText(QStringLiteral("*** Impressão via TS Habilitada"));
        LblMostraTs->setStyleSheet(QStringLiteral("color: red"));
        lDirImpress->setText(QStringLiteral("Dir. de impressão:  em ")
                             + QDir::toNativeSeparators(QDir(PastaClienteTS()).filePath(ps.cUnidadeClienteTS)));
    }
    if (existeNaPasta(printpaths::pastaPrograma(), QStringLiteral("SERVIDOR.TXT"))) {
        LblMostraTs->setText(QStringLiteral("*** Impressão via TS Desabilitada"));
        LblMostraTs->setStyleSheet(QStringLiteral("color: red"));
    }

    // 3. printer entries
    ComboBox1->clear();
    ComboBox2->clear();
    for (const EntradaImpressora& e : EntradasImpressora()) {
        ComboBox1->addItem(e.texto);
        ComboBox2->addItem(e.alvo);
    }

    // 4. buttons from the settings
    if (ps.cCompressao == kComprimido) rbCompacta->setChecked(true);
    else if (ps.cCompressao == kNormal) rbNormal->setChecked(true);
    if (ps.cTipoImpressao == u'T') {
        rbTexto->setChecked(true);
    } else if (ps.cTipoImpressao == u'G') {
        rbGrafico->setChecked(true);
        gbOrientacao->setVisible(true);
        if (rbRetrato->isChecked() || rbPaisagem->isChecked()) {
            if (ps.cOrientacao == u'R') rbRetrato->setChecked(true);
            else if (ps.cOrientacao == u'P') rbPaisagem->setChecked(true);
        } else {
            rbRetrato->setChecked(true);
        }
    }

    // 5. lines per page
    if (rbTexto->isChecked()) ps.nLinhasPorPagina = 66;
    MaskEdit1->setText(QString::number(ps.nLinhasPorPagina).rightJustified(3, u'0'));

    // 6. selection
    int sel;
    if (ultimoIndice_ >= 0 && ultimoIndice_ < ComboBox1->count()) sel = ultimoIndice_;
    else sel = run.lTermServ ? -1 : ComboBox1->count() - 1;
    ComboBox1->setCurrentIndex(sel);

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(s->availableGeometry().center() - rect().center());
    }
}

bool TfoTipoImpr::confirma()
{
    auto& run = Run();
    auto& ps = Print();
    bool ok = false;
    const QString txt = MaskEdit1->text().trimmed();
    const int linhas = txt.toInt(&ok);
    if (!ok) {
        gui::Messages::error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(txt));
        MaskEdit1->setFocus();
        return false;
    }
    if (linhas < 1) {
        gui::Messages::error(QStringLiteral("Informe as linhas por pagina."));
        MaskEdit1->setFocus();
        return false;
    }
    const int i = ComboBox1->currentIndex();
    if (i < 0) {
        gui::Messages::error(QStringLiteral("Escolha a impressora."));
        ComboBox1->setFocus();
        return false;
    }
    const QString entrada = ComboBox1->itemText(i);

    ps.cCompressao = rbNormal->isChecked() ? kNormal : kComprimido;
    ps.cTipoImpressao = rbGrafico->isChecked() ? u'G' : u'T';
    ps.cOrientacao = rbPaisagem->isChecked() ? u'P' : u'R';
    ps.nLinhasPorPagina = (entrada == u"BROWSER" || entrada == u"EXCEL") ? 90 : linhas;
    run.cImpressoraEscolhida = entrada;
    run.cArqImpressao = ComboBox2->itemText(i);
    if (entrada == u"VISUALIZAR") {
        ps.cDestinoImpressao = kDestVisualizar;
    } else if (entrada == u"BROWSER") {
        ps.cDestinoImpressao = kDestBrowser;
    } else if (entrada == u"EXCEL") {
        ps.cDestinoImpressao = kDestExcel;
        run.nLinhaAmostra = 4;
    } else {
        ps.cDestinoImpressao = kDestImpressora;
    }
    if (ps.cDestinoImpressao == kDestImpressora && ps.cTipoImpressao == u'T' && run.lTermServ)
        ps.cDestinoImpressao = kDestClienteTS;
    ultimoIndice_ = i;
    cancelada_ = ps.cTipoImpressao == u'G' && impressoraRecusada_;
    accept();
    return true;
}

namespace {
QPointer<TfoTipoImpr>& instancia() { static QPointer<TfoTipoImpr> p; return p; }
} // namespace

TfoTipoImpr* foTipoImpr()
{
    auto& p = instancia();
    if (!p) p = new TfoTipoImpr;
    return p;
}

void LiberaTipoImpr()
{
    delete instancia().data();
    instancia() = nullptr;
}

bool EscolheImpressao()
{
    InstalaImpressoraDesktop();
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    if (Hooks().dialogoImpressao) Hooks().dialogoImpressao(*d);
    else d->exec();
    return !d->cancelada();
}

TfoQtdCopias::TfoQtdCopias(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("foQtdCopias"));
    setWindowTitle(QStringLiteral("Quantidade de Copias"));
    auto* l = new QLabel(QStringLiteral("Quantidade de Copias"), this);
    spnQtdCopias = new QSpinBox(this);
    spnQtdCopias->setObjectName(QStringLiteral("spnQtdCopias"));
    spnQtdCopias->setRange(1, 99);
    spnQtdCopias->setValue(1);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l);
    lay->addWidget(spnQtdCopias);
    lay->addWidget(btOK, 0, Qt::AlignRight);
    connect(btOK, &QPushButton::clicked, this, [this] { confirma(); });
}

void TfoQtdCopias::confirma()
{
    Run().nQtdCopias = spnQtdCopias->value();
    accept();
}

TfoQtdCopias* foQtdCopias()
{
    static QPointer<TfoQtdCopias> p;
    if (!p) p = new TfoQtdCopias;
    return p;
}

} // namespace pcp

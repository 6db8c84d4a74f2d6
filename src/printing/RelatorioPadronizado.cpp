#include "printing/RelatorioPadronizado.h"
#include "printing/ReportScreen.h"

#include "core/RunState.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Progress.h"
#include "platform/sys/GravaArquivo.h"
#include "platform/sys/Paths.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace pcp {

namespace {

const QString kCabecalhoLayout = QStringLiteral("PCP-COLUNAS 1");

QString limpa(QString s)
{
    s.replace(u'\t', u' ');
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

QString tituloDe(const ColunaRelatorio& c) { return c.title.isEmpty() ? c.field : c.title; }

QPushButton* botao(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setToolTip(hint);
    return b;
}

} // namespace

// ---- column dialog -------------------------------------------------------------------------

TfoColunasRelPadrao::TfoColunasRelPadrao(db::Dataset* ds, const QList<ColunaRelatorio>& colunas, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("foColunasRelPadrao"));
    setWindowTitle(QStringLiteral("Aguarde o procedimento..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(850, 235);

    lbInstrucao = new QLabel(QStringLiteral("Escolha as colunas presentes no relatório, e configure o posicionamento e "
                                            "tamanho através do grid :"), this);
    lbInstrucao->setObjectName(QStringLiteral("lbInstrucao"));

    grdColunas = new gui::DBGrid(ds, colunas, this);
    grdColunas->setObjectName(QStringLiteral("grdColunas"));
    grdColunas->horizontalHeader()->setSectionsMovable(true);
    grdColunas->setToolTip(QStringLiteral("Clique na seta (parte superior) para adicionar ou remover colunas; Altere a ordem "
                                          "das colunas; Aumente ou diminua o tamanho das colunas;"));

    // The title arrow: one checkable entry per column.
    btColunas = new QToolButton(this);
    btColunas->setObjectName(QStringLiteral("btColunas"));
    btColunas->setArrowType(Qt::DownArrow);
    btColunas->setPopupMode(QToolButton::InstantPopup);
    btColunas->setToolTip(grdColunas->toolTip());
    auto* menu = new QMenu(btColunas);
    for (const ColunaRelatorio& c : colunas) {
        QAction* a = menu->addAction(tituloDe(c));
        a->setCheckable(true);
        a->setChecked(c.visible);
        a->setData(c.field);
        connect(a, &QAction::toggled, this, [this, f = c.field](bool on) { grdColunas->setColumnVisible(f, on); });
    }
    btColunas->setMenu(menu);

    btConfirmar = botao("btConfirmar", QStringLiteral("Confirmar"),
                        QStringLiteral("Clique para salvar o layout do relatório e em seguida imprimir..."), this);
    btCancelar = botao("btCancelar", QStringLiteral("Cancelar"),
                       QStringLiteral("Clique para sair sem salvar o layout do relatório e em seguida imprimir..."), this);
    btRestaurar = botao("btRestaurar", QStringLiteral("Restaurar"),
                        QStringLiteral("Clique para sair sem salvar e restaurar o layout original do relatório e em seguida "
                                       "imprimir..."),
                        this);
    connect(btConfirmar, &QPushButton::clicked, this, [this] { responde(Confirmar); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { responde(Cancelar); });
    connect(btRestaurar, &QPushButton::clicked, this, [this] { responde(Restaurar); });

    auto* topo = new QHBoxLayout;
    topo->addWidget(btColunas, 0, Qt::AlignTop);
    topo->addWidget(grdColunas, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btCancelar);
    botoes->addWidget(btRestaurar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbInstrucao);
    lay->addLayout(topo, 1);
    lay->addLayout(botoes);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QList<ColunaRelatorio> TfoColunasRelPadrao::colunas() const
{
    return grdColunas->columns();
}

void TfoColunasRelPadrao::responde(Resposta r)
{
    resposta_ = r;
    done(r == Confirmar ? QDialog::Accepted : QDialog::Rejected);
}

// ---- layout file ---------------------------------------------------------------------------

QString ArquivoLayoutRelatorio(const QString& NomeForm)
{
    return RelCfgDir() + NomeForm + QStringLiteral(".cfg");
}

bool GravaLayoutRelatorio(const QString& arquivo, const QList<ColunaRelatorio>& colunas, QString* erro)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    QString motivo;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << kCabecalhoLayout << '\n';
    for (const ColunaRelatorio& c : colunas)
        out << limpa(c.field) << '\t' << c.width << '\t' << (c.visible ? 1 : 0) << '\t' << limpa(c.title) << '\n';
    out.flush();
    if (ConcluiArquivo(f, &motivo)) return true;
    if (erro) *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo);
    return false;
}

QList<ColunaRelatorio> LeLayoutRelatorio(const QString& arquivo, const QList<ColunaRelatorio>& grade,
                                         const db::Dataset* ds)
{
    QList<ColunaRelatorio> out;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    if (in.readLine().trimmed() != kCabecalhoLayout) return out;
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (linha.trimmed().isEmpty()) continue;
        const QStringList p = linha.split(u'\t');
        bool ok = false;
        const int largura = p.value(1).toInt(&ok);
        if (p.size() < 4 || p[0].isEmpty() || !ok || largura < 0) return {};
        if (ds && ds->fieldIndex(p[0]) < 0) continue;
        ColunaRelatorio c(p[0], p.mid(3).join(u'\t'), largura);
        c.visible = p[2] != u"0";
        for (const ColunaRelatorio& g : grade)
            if (g.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                c.alignment = g.alignment;
                c.format = g.format;
                break;
            }
        out << c;
    }
    return out;
}

// ---- the report ----------------------------------------------------------------------------

namespace {

QString textoCampo(db::Dataset& ds, const ColunaRelatorio& c)
{
    const int i = ds.fieldIndex(c.field);
    if (i < 0) return {};
    const QVariant v = ds.currentRow().value(i);
    if (c.format) return c.format(v);
    return gui::displayText(ds.fieldDef(i).kind, v);
}

void escreveColunas(RelatorioTexto& rel, int linha, const QList<ColunaRelatorio>& colunas, const std::function<QString(const ColunaRelatorio&)>& texto)
{
    int coluna = 1;
    for (const ColunaRelatorio& c : colunas) {
        rel.Escreve(linha, coluna, texto(c));
        coluna += c.width / 6;
    }
}

} // namespace

void RelatorioPadronizado(const QString& Titulo, db::Dataset& ds, const QList<ColunaRelatorio>& grade,
                          const QString& NomeForm)
{
    auto& run = Run();

    // 1. layout file, from the screen's grid the first time
    run.cDirRelCfg = RelCfgDir();
    EnsureDir(run.cDirRelCfg);
    const QString layout = ArquivoLayoutRelatorio(NomeForm);
    if (!QFile::exists(layout)) GravaLayoutRelatorio(layout, grade);
    QList<ColunaRelatorio> colunas = LeLayoutRelatorio(layout, grade, &ds);
    if (colunas.isEmpty()) colunas = grade;

    // 2. column dialog; whatever the answer, the report goes on with its columns
    {
        TfoColunasRelPadrao dlg(&ds, colunas);
        if (Hooks().dialogoColunas) Hooks().dialogoColunas(dlg);
        else dlg.exec();
        colunas = dlg.colunas();
        QString erro;
        // the report goes on with the chosen columns; the user learns they were not kept
        if (dlg.resposta() == TfoColunasRelPadrao::Confirmar && !GravaLayoutRelatorio(layout, colunas, &erro))
            gui::Messages::warning(erro);
        else if (dlg.resposta() == TfoColunasRelPadrao::Restaurar) QFile::remove(layout);
    }
    QList<ColunaRelatorio> visiveis;
    for (const ColunaRelatorio& c : std::as_const(colunas))
        if (c.visible) visiveis << c;

    // 3. print dialog and confirmation
    Emissao emissao;
    emissao.textoComprimido = true;
    if (!ConfirmaEmissao(emissao)) return;

    RelatorioTexto rel;
    const db::Bookmark posicao = ds.Active() ? ds.GetBookmark() : db::Bookmark();
    std::unique_ptr<gui::ProgressWindow> progresso;
    bool desabilitou = false;
    try {
        // 4. progress window
        progresso = std::make_unique<gui::ProgressWindow>(QStringLiteral("Gerando ") + Titulo + QStringLiteral("..."),
                                                          ds.RecordCount());
        progresso->setObjectName(QStringLiteral("foProgressoRelPadrao"));
        progresso->setWindowTitle(QStringLiteral("Aguarde o procedimento..."));
        progresso->resize(428, 98);
        progresso->start();

        // 5. the job
        const PrintSettings& ps = rel.configuracao();
        rel.IniciaRelatorio((ps.cTipoImpressao == u'G' && ps.cOrientacao == u'P') ? 160 : 100);
        ds.DisableControls();
        desabilitou = true;
        ds.First();

        // 6. one line per record
        while (!ds.Eof()) {
            progresso->step();
            ++rel.nLinhaAtual;
            if (rel.nLinhaAtual > rel.nLinhasPorPagina() - 5) {
                rel.CabecalhoPagina(Titulo, QString());
                ++rel.nLinhaAtual;
                escreveColunas(rel, rel.nLinhaAtual, visiveis, [](const ColunaRelatorio& c) { return tituloDe(c).toUpper(); });
                rel.nLinhaAtual += 2;
            }
            escreveColunas(rel, rel.nLinhaAtual, visiveis, [&ds](const ColunaRelatorio& c) { return textoCampo(ds, c); });
            ds.Next();
        }

        // 7. closing
        rel.ImprimePagina();
        rel.FechaImpressao();
        ds.EnableControls();
        desabilitou = false;
        if (!posicao.isEmpty()) ds.GotoBookmark(posicao);
        progresso.reset();
        if (!rel.aviso().isEmpty()) gui::Messages::info(rel.aviso());
    } catch (const std::exception& e) {
        // 8.
        rel.CancelaImpressao();
        if (desabilitou) ds.EnableControls();
        progresso.reset();
        const auto* f = dynamic_cast<const Falha*>(&e);
        const QString msg = f ? f->message() : QString::fromUtf8(e.what());
        gui::Messages::error(QStringLiteral("Erro ao gerar relatório padronizado :\n\n") + msg);
    }
}

void RelatorioPadronizado(const QString& Titulo, gui::DBGrid& Grade, const QString& NomeForm)
{
    if (!Grade.dataset()) return;
    RelatorioPadronizado(Titulo, *Grade.dataset(), Grade.columns(), NomeForm);
}

} // namespace pcp

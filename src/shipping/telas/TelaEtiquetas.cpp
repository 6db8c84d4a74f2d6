#include "shipping/telas/TelaEtiquetas.h"
#include "data/DMFilial.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/EtiquetasBarras.h"
#include <QLineEdit>

namespace pcp::shipping {

const QString kSemTaloes = QStringLiteral("Não existem talões na faixa informada.");

TelaEtiquetas::TelaEtiquetas(const QString& nome, const QString& titulo, const QList<std::pair<QString, QString>>& campos,
                             db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, titulo, {QStringLiteral("Button1"), QStringLiteral("Imprimir"), QStringLiteral("Button2"), QStringLiteral("Fechar")},
                   parent),
      db_(db), filial_(filial)
{
    QLineEdit** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < campos.size() && i < 4; ++i)
        *edits[i] = campoTexto(campos[i].first, QStringLiteral("Edit%1").arg(i + 1), 10, campos[i].second);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TelaEtiquetas::formShow() { Edit1->setFocus(); }

bool TelaEtiquetas::leInteiros(const QList<QLineEdit*>& campos, QList<int>& valores)
{
    valores.clear();
    for (QLineEdit* c : campos) {
        int v = 0;
        if (!leInteiro(c, &v)) return false;
        valores << v;
    }
    return protegido([this] {
        if (!db_) db_ = &data::FilialAtual().database();
        if (filial_ < 0) filial_ = data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
    });
}

bool TelaEtiquetas::protegido(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void TelaEtiquetas::visualiza(report::Report& r, const QStringList& avisos)
{
    report::Document doc;
    if (!protegido([&] { doc = r.prepare(); })) return;
    const QStringList todos = avisos + AvisosDaFolha(doc.warnings);
    if (!todos.isEmpty()) gui::Messages::warning(todos.join(QLatin1Char('\n')));
    report::showPreviewDetached(doc);
    close();
}

} // namespace pcp::shipping

#include "products/telas/AndamentoSaldo.h"
#include "core/Instalacoes.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "products/SaldoEstoque.h"
#include <QCoreApplication>
#include <memory>

namespace pcp::products {

TfoAndamentoSaldo::TfoAndamentoSaldo(QWidget* parent) : gui::Form(parent)
{
    setObjectName(QStringLiteral("TfoAndamentoSaldo"));
    setWindowTitle(QStringLiteral("Andamento..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCentered(true);
    setFixedSize(300, 32);
}

void TfoAndamentoSaldo::mostra(const QString& legenda)
{
    setWindowTitle(legenda);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<ResultadoSaldo> AtualizaSaldoComAndamento(db::Database& db, int filial, const QString& anoMes, int codReduz,
                                                        const QString& tamanho, int codDeposi, bool atualizaQtdFis,
                                                        int fatModNf)
{
    std::unique_ptr<TfoAndamentoSaldo> janela;
    if (fatModNf != instalacao::Instalacao135) {
        janela = std::make_unique<TfoAndamentoSaldo>();
        janela->showAndRaise();
    }
    std::optional<ResultadoSaldo> r;
    try {
        r = AtualizaSaldoProduto(db, filial, anoMes, codReduz, tamanho, codDeposi, atualizaQtdFis, fatModNf,
                                 [&](const QString& legenda) { if (janela) janela->mostra(legenda); });
    } catch (const std::exception& e) {
        janela.reset();
        gui::MostraFalha(e);
        return std::nullopt;
    }
    janela.reset();
    for (const QString& m : r->mensagens) gui::Messages::warning(m);
    return r;
}

} // namespace pcp::products

#pragma once
// The fixed-width text files that customers' systems read: lines of Windows-1252 text, each
// ended by CR LF, with columns left-aligned and filled with blanks to their widths. A value longer
// than its column is written whole and moves the rest of its line right; the readers rely on it.
#include "platform/text/Falha.h"
#include <QDate>
#include <QString>
#include <memory>

class QSaveFile;

namespace pcp::shipping {

// One line of columns joined by two blanks; widths are counted in characters.
class LinhaFixa {
public:
    // The value filled with blanks to the width, never cut.
    LinhaFixa& coluna(const QString& valor, int largura);
    // The value as it stands, without filling.
    LinhaFixa& texto(const QString& valor);
    // What goes before the next column instead of the two blanks.
    LinhaFixa& separador(const QString& s);
    const QString& linha() const { return linha_; }

private:
    void separa();
    QString linha_;
    QString proximo_;
    bool primeira_ = true;
};

// "%5.5d": at least five digits, zeros ahead, a minus sign ahead of them (-5 gives "-00005").
QString Numero5(qint64 v);
// "%10.2n": two decimals, pt-BR separators, right-aligned in ten.
QString Valor10(double v);
// "dd/mm/yyyy", blank for an empty date.
QString DataArquivo(const QDate& d);

// The file could not be opened or written; message() is the text for the user.
class FalhaArquivo : public Falha {
public:
    using Falha::Falha;
};

// A file being written: its lines go to a temporary file beside it, which conclui() puts in place
// of the file of that name. Until then (a failure, a run left halfway) that file stays as it was.
class ArquivoTexto {
public:
    // FalhaArquivo "Erro na abertura do Arquivo " + the error code.
    explicit ArquivoTexto(const QString& caminho);
    ~ArquivoTexto();
    ArquivoTexto(const ArquivoTexto&) = delete;
    ArquivoTexto& operator=(const ArquivoTexto&) = delete;

    // The line and CR LF. FalhaArquivo "Erro ao gravar no Arquivo " + the error code.
    void gravaLinha(const QString& linha);
    // Writes what is pending and puts the file in place; the same failure when that fails.
    void conclui();
    const QString& caminho() const { return caminho_; }

private:
    void descarrega();
    [[noreturn]] void falhaGravacao(const QString& motivo);

    QString caminho_;
    std::unique_ptr<QSaveFile> f_;
    QString pendente_;
};

} // namespace pcp::shipping

#pragma once
// The frame every talão print shares: the talões of a reading, the size columns of a run, the
// pairs of a talão per column, the material slots of a sheet, the photo and the warning about
// sizes without a column. Each print is a row builder on these (reading -> rows in memory) and
// a layout (rows -> banded report).
#include "core/SheetHelpers.h"
#include "platform/report/RowSource.h"
#include "talao/TalaoLeitura.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace pcp::report { class Band; class Image; }

namespace pcp::talao {

// The size columns of a run: the first `n` sizes of the range in byte order take the columns.
struct ColunasTamanhos {
    QStringList colunas;       // column i holds colunas[i]
    QStringList semColuna;     // the further sizes
    int largura = 0;           // columns of the layout
    // The column of a size (exact, case-sensitive), -1 when it has none.
    int coluna(const QString& tamanho) const { return colunas.indexOf(tamanho); }
    // The head of column i: its size, or empty.
    QString cabeca(int i) const { return i < colunas.size() ? colunas[i] : QString(); }
};
ColunasTamanhos MontaColunas(const QStringList& tamanhos, int n);

// One talão: its rows, consecutive in the reading.
struct Talao {
    int numero = 0;
    QList<const LinhaLote*> linhas;
    const LinhaLote& primeira() const { return *linhas.first(); }
};
QList<Talao> AgrupaTaloes(const QList<LinhaLote>& linhas);

// The pairs of a talão per column. A size without column prints in no cell but its pairs stay
// in the talão's total, and the run names the talão in its warning.
struct GradeTalao {
    QVector<qint64> colunas;
    qint64 total = 0;
    bool temSemColuna = false;
};
GradeTalao GradeDoTalao(const Talao& t, const ColunasTamanhos& c);

// The size as a whole number; none when it is not one (it then fills no fixed column, instead
// of ending the run).
std::optional<int> TamanhoInteiro(const QString& tamanho);

// The warning of a run whose talões hold sizes without column; empty when there is none.
QString AvisoTamanhosSemColuna(const ColunasTamanhos& c, const QList<int>& taloes);

// The material slots of a talão from its product's sheet lines in line order: the last line of
// a slot wins; the upper materials are joined by " / " (the last separator's blank stays).
struct SlotsMateriais {
    QString material, cor, capa, sola, salto, palmilha, forro, fivela, etiqueta, debrum, enfeite, avesso;
};
SlotsMateriais PreencheSlots(const QList<LinhaFicha>& linhas);

// Rail coupons of a talão: "%2.2d-" + description for each rail, at most `n`.
QStringList TitulosSetores(const QList<Trilho>& trilhos, int n);

// The product photo: <dataDir>/<nome>.jpg, empty when missing (no message).
void CarregaFoto(report::Image& foto, const QString& dirDados, const QString& nome);

// The lines of material slots of the 14-point tickets (168 and the talão per order): the number,
// remessa and label; the upper materials on two lines; model and heel cover; heel and sole;
// insole and lining; buckle and binding; ornament and a last field. Fields are named "QRDB" +
// the row's field, captions "lb" + the field.
struct DisposicaoMateriais {
    std::array<double, 7> topos{};       // of the seven lines, mm from the band's top
    double xNumero = 0, xRemessa = 0, xEtiqueta = 0;
    double xEsquerda = 0, xDireita = 0;  // the two columns
    double xMaterial = 0, larguraMaterial = 0;
    QString rotuloNumero, campoNumero;   // "TALÃO: " Num_Talao
    QString rotuloDebrum;
    QString rotuloUltimo, campoUltimo;   // "AVESSO:" Avesso
};
void CamposMateriais(report::Band& b, const DisposicaoMateriais& d);

// The rows a builder made, handed to a report as the layout walks them: the values of a row are
// made when a band asks for it, so no table of every row's values stands beside the rows.
template <class Linha>
class FonteDeLinhas : public report::RowSource {
public:
    using Valores = std::function<QVariantList(const Linha&)>;
    FonteDeLinhas(QList<Linha> linhas, QStringList campos, Valores valores)
        : linhas_(std::move(linhas)), campos_(std::move(campos)), valores_(std::move(valores)) {}
    bool first() override { return anda(0); }
    bool next() override { return anda(pos_ + 1); }
    QStringList fieldNames() const override { return campos_; }
    QVariant value(int campo) const override { return atual_.value(campo); }

private:
    bool anda(qsizetype p)
    {
        pos_ = p;
        if (pos_ >= linhas_.size()) return false;
        atual_ = valores_(linhas_[pos_]);
        return true;
    }
    QList<Linha> linhas_;
    QStringList campos_;
    Valores valores_;
    qsizetype pos_ = 0;
    QVariantList atual_;
};

// What a run tells the user beside its preview (sizes without column, rails left out).
struct AvisosTalao {
    QStringList textos;
    QString texto() const { return textos.join(QLatin1Char('\n')); }
};

} // namespace pcp::talao

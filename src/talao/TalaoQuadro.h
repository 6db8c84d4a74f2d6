#pragma once
// The frame every talão print shares: the talões of a reading, the size columns of a run, the
// pairs of a talão per column, the material slots of a sheet, the photo and the warning about
// sizes without a column. Each print is a row builder on these (reading -> rows in memory) and
// a layout (rows -> banded report).
#include "core/SheetHelpers.h"
#include "core/Tamanhos.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "talao/TalaoLeitura.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace pcp::talao {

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
    QVector<double> colunas;   // pairs as stored (halves occur)
    double total = 0;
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
// The slots cut to their work-table fields: the upper materials to 160 characters, the others to 30.
SlotsMateriais CortaSlots(SlotsMateriais s);

// Rail coupons of a talão: "%2.2d-" + description for each rail, at most `n`, each cut to the
// 20 characters of its work-table field.
inline constexpr int TamanhoTituloSetor = 20;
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

// What a run tells the user beside its preview (sizes without column, rails left out).
struct AvisosTalao {
    QStringList textos;
    QString texto() const { return textos.join(QLatin1Char('\n')); }
};

// The talões of a range read, built and walked one slice at a time: each slice's rows are made
// when the layout reaches them and dropped when it moves on, so a long range prints in about the
// memory of one slice. The range is counted first (ContaTaloes): its talões give the slices and
// its sizes the columns of every slice. Rows of talões with pairs in a size without column are
// gathered while walking, for the warning at the end.
inline constexpr int TaloesPorFatia = 500;

template <class Linha>
class FonteEmFatias : public report::RowSource {
public:
    // The rows of the range's talões from `ini` to `fim`, both included, in reading order.
    using Fatia = std::function<QList<Linha>(int ini, int fim)>;
    using Valores = std::function<QVariantList(const Linha&)>;
    FonteEmFatias(QList<int> taloes, int porFatia, Fatia fatia, QStringList campos, Valores valores)
        : taloes_(std::move(taloes)), porFatia_(std::max(1, porFatia)), fatia_(std::move(fatia)), campos_(std::move(campos)),
          valores_(std::move(valores)) {}
    bool first() override
    {
        inicio_ = 0;
        semColuna_.clear();
        return carrega();
    }
    bool next() override
    {
        if (++pos_ < linhas_.size()) {
            atual_ = valores_(linhas_[pos_]);
            return true;
        }
        inicio_ += porFatia_;
        return carrega();
    }
    QStringList fieldNames() const override { return campos_; }
    QVariant value(int campo) const override { return atual_.value(campo); }
    // The talões walked so far that hold pairs in a size without column.
    const QList<int>& semColuna() const { return semColuna_; }

private:
    bool carrega()
    {
        linhas_.clear();   // before the next slice is read, not beside it
        for (; inicio_ < taloes_.size(); inicio_ += porFatia_) {
            const qsizetype fim = std::min(inicio_ + porFatia_, taloes_.size()) - 1;
            linhas_ = fatia_(taloes_[inicio_], taloes_[fim]);
            for (const Linha& l : linhas_)
                if (l.grade.temSemColuna) semColuna_ << l.numTalao;
            if (!linhas_.isEmpty()) {
                pos_ = 0;
                atual_ = valores_(linhas_[0]);
                return true;
            }
        }
        return false;
    }
    QList<int> taloes_;
    qsizetype porFatia_;
    Fatia fatia_;
    QStringList campos_;
    Valores valores_;
    qsizetype inicio_ = 0;
    QList<Linha> linhas_;
    qsizetype pos_ = 0;
    QVariantList atual_;
    QList<int> semColuna_;
};

// A print of a range ready to be laid out: its report, how many talões the range holds and what
// the run tells the user, known once the report was laid out.
struct EmissaoTalao {
    EmissaoTalao() = default;
    // A print read whole: no count, nothing more to say after the layout.
    explicit EmissaoTalao(std::unique_ptr<report::Report> r) : relatorio(std::move(r)) {}
    std::unique_ptr<report::Report> relatorio;
    int taloes = 0;
    std::function<AvisosTalao()> avisos;
    QString erro;             // a rule of the reading that ends the run instead, in the system's words
    AvisosTalao avisosDaEmissao() const { return avisos ? avisos() : AvisosTalao{}; }
};

// A print that reads its range a slice at a time: what each slice reads, its row builder, the
// fields of its rows and its layout (given the range's columns, the rows and the range's count).
template <class Linha>
struct MembroEmFatias {
    OQueLer ler;
    int colunas = 0;           // size columns of the layout
    std::function<QList<Linha>(const LeituraTalao&)> monta;
    QStringList campos;
    typename FonteEmFatias<Linha>::Valores valores;
    using Layout = std::function<std::unique_ptr<report::Report>(const ColunasTamanhos&, std::shared_ptr<report::RowSource>, int taloes)>;
    Layout layout;
};

// The range counted, its report laid out over the slices as the layout reaches them; the
// warning about sizes without column gathered on the way. `db` serves the whole layout.
template <class Linha>
EmissaoTalao EmiteEmFatias(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const MembroEmFatias<Linha>& m, int porFatia)
{
    const ContagemTaloes c = ContaTaloes(db, filial, programa, talaoIni, talaoFim);
    const ColunasTamanhos colunas = MontaColunas(c.tamanhos, m.colunas);
    auto fatia = [&db, filial, programa, ler = m.ler, monta = m.monta, tamanhos = c.tamanhos](int ini, int fim) {
        LeituraTalao l = LeTaloes(db, filial, programa, ini, fim, ler);
        l.tamanhos = tamanhos;   // the columns are the range's
        return monta(l);
    };
    auto fonte = std::make_shared<FonteEmFatias<Linha>>(c.taloes, porFatia, fatia, m.campos, m.valores);
    EmissaoTalao e;
    e.taloes = int(c.taloes.size());
    e.avisos = [fonte, colunas] {
        AvisosTalao a;
        if (!fonte->semColuna().isEmpty()) a.textos << AvisoTamanhosSemColuna(colunas, fonte->semColuna());
        return a;
    };
    e.relatorio = m.layout(colunas, fonte, e.taloes);
    return e;
}

} // namespace pcp::talao

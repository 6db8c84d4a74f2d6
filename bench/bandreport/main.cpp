// Talões to PDF: the four-a-page talão frame (Letter, bands of 67.9 mm, Arial 14, material memo,
// 13-column size grid with total) with a product photo and the 24-digit Interleaved 2 of 5
// barcode on every talão. Prints talões per second and the peak memory after each run; the
// streamed runs grow in size, so a flat peak shows that pages are not kept.
//   bench_bandreport [talões=2000] [products=40]
#include "platform/report/Painter.h"
#include "platform/report/Report.h"
#include "platform/sys/Photo.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace pcp::report;

namespace {

// On Linux ru_maxrss is the highest resident size, in kB, since the process began. It never goes
// down, so a figure read after a run also covers everything before it; that is why the runs must
// go from small to large.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// One row per talão, as the talão work table holds them.
std::shared_ptr<MemoryRowSource> taloes(int count, int products)
{
    // The names stand in the same order as the values of each row below; a column added here needs
    // its value at the same place there.
    QStringList fields{QStringLiteral("Num_Talao"), QStringLiteral("Remessa"), QStringLiteral("Modelo"),
                       QStringLiteral("Cod_Reduz"), QStringLiteral("Material"), QStringLiteral("Etiqueta"),
                       QStringLiteral("Capa"), QStringLiteral("Sola"), QStringLiteral("Salto"), QStringLiteral("Palmilha"),
                       QStringLiteral("Forro"), QStringLiteral("Fivela"), QStringLiteral("Debrum"), QStringLiteral("Enfeite"),
                       QStringLiteral("Avesso"), QStringLiteral("Barras")};
    // Q01 to Q13, with the leading zero. The fields and the total in buildReport look the
    // quantities up under these same names.
    for (int i = 1; i <= 13; ++i)
        fields << QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
    auto s = std::make_shared<MemoryRowSource>(fields);
    // Consecutive talões share a product: 2000 talões of 40 products give 50 each. With fewer
    // talões than products the division gives 0, and the minimum of 1 gives each talão its own
    // product. products must not be 0; main sees to that.
    const int perProduct = std::max(1, count / products);
    for (int t = 0; t < count; ++t) {
        // The remainder wraps the talões left over by the integer division back to the first
        // products. With 2000 talões of 30 products, perProduct is 66, and talão 1980 falls on
        // product 1000 again.
        const int prod = 1000 + (t / perProduct) % products;
        QVariantList r{100000 + t, QStringLiteral("12"), QStringLiteral("REF-%1").arg(prod), prod,
                       QStringLiteral("NAPA PRETO / VERNIZ NUDE / CAMURÇA CARAMELO / FORRO PELICA"),
                       QStringLiteral("ETIQUETA TECIDO"), QStringLiteral("CAPA SALTO PRETA"), QStringLiteral("SOLA COURO"),
                       QStringLiteral("SALTO BLOCO 5CM"), QStringLiteral("PALMILHA EVA"), QStringLiteral("FORRO SINTÉTICO"),
                       QStringLiteral("FIVELA DOURADA"), QStringLiteral("DEBRUM PRETO"), QStringLiteral("LAÇO"),
                       QStringLiteral("AVESSO BEGE"),
                       QStringLiteral("%1%2%3001").arg(12, 9, 10, QLatin1Char('0')).arg(100000 + t, 6, 10, QLatin1Char('0'))
                           .arg(prod, 6, 10, QLatin1Char('0'))};
        // Q04, Q08 and Q12 are always zero, the others run from 1 to 7. The first row (t = 0)
        // holds 1, 2, 3, 0, 5, 6, 7, 0, 2, 3, 4, 0, 6, so its total must print as 39.
        for (int i = 0; i < 13; ++i)
            r << (i % 4 == 3 ? QVariant(0.0) : QVariant(double((t + i) % 7 + 1)));
        s->addRow(r);
    }
    return s;
}

// Fills an empty report with the frame but sets no source. The streamed and the prepared runs both
// use it, so that their figures compare the same layout.
void buildReport(Report& r, const QString& photoDir)
{
    r.title = QStringLiteral("Talões");
    r.setPaper(Paper::Letter);
    r.setMargins(0, 0, 0, 0);
    // Letter is 279.4 mm high. Without margins four bands take 271.6 mm and leave 7.8 mm, too
    // little for a fifth; a higher band than 69.85 mm would lose the four a page.
    auto& d = r.detail(QStringLiteral("talao"), 67.9);
    d.font = FontSpec{QStringLiteral("Arial"), 14};
    d.addLabel(QStringLiteral("lbTalao"), {4.9, 6.2, 20, 6}, QStringLiteral("TALÃO: "));
    d.addField(QStringLiteral("Num_Talao"), {24, 6.2, 30, 6}, QStringLiteral("Num_Talao"));
    d.addLabel(QStringLiteral("lbRem"), {57.3, 6.2, 20, 6}, QStringLiteral("REM.: "));
    d.addField(QStringLiteral("Remessa"), {73, 6.2, 20, 6}, QStringLiteral("Remessa"));
    d.addLabel(QStringLiteral("lbEtiq"), {96.1, 6.2, 15, 6}, QStringLiteral("Etiq: "));
    d.addField(QStringLiteral("Etiqueta"), {110, 6.2, 103, 6}, QStringLiteral("Etiqueta"));
    d.addLabel(QStringLiteral("lbMaterial"), {4.9, 11.9, 27, 6}, QStringLiteral("MATERIAL: "));
    auto& mat = d.addMemo(QStringLiteral("Material"), {32.2, 11.9, 178, 11.5}, QStringLiteral("Material"));
    // The memo ends at 11.9 + 11.5 = 23.4 mm, just where the MODELO line begins. If it grew with
    // its text it would run into the fixed lines below.
    mat.stretch = false;
    d.addLabel(QStringLiteral("lbModelo"), {4.9, 23.4, 25, 6}, QStringLiteral("MODELO: "));
    d.addField(QStringLiteral("Modelo"), {30, 23.4, 60, 6}, QStringLiteral("Modelo"));
    d.addField(QStringLiteral("Capa"), {110.2, 23.4, 90, 6}, QStringLiteral("Capa"));
    d.addField(QStringLiteral("Salto"), {4.9, 29.1, 90, 6}, QStringLiteral("Salto"));
    d.addField(QStringLiteral("Sola"), {110.2, 29.1, 90, 6}, QStringLiteral("Sola"));
    d.addLabel(QStringLiteral("lbPalmilha"), {4.9, 34.4, 28, 6}, QStringLiteral("PALMILHA: "));
    d.addField(QStringLiteral("Palmilha"), {33, 34.4, 70, 6}, QStringLiteral("Palmilha"));
    d.addLabel(QStringLiteral("lbForro"), {110.2, 34.4, 22, 6}, QStringLiteral("FORRO: "));
    d.addField(QStringLiteral("Forro"), {132, 34.4, 70, 6}, QStringLiteral("Forro"));
    d.addField(QStringLiteral("Fivela"), {4.9, 40.1, 90, 6}, QStringLiteral("Fivela"));
    d.addLabel(QStringLiteral("lbDebrum"), {110.2, 40.1, 28, 6}, QStringLiteral("DEB./BIQ: "));
    d.addField(QStringLiteral("Debrum"), {138, 40.1, 65, 6}, QStringLiteral("Debrum"));
    d.addField(QStringLiteral("Enfeite"), {4.9, 45.9, 90, 6}, QStringLiteral("Enfeite"));
    d.addLabel(QStringLiteral("lbAvesso"), {110.2, 45.9, 25, 6}, QStringLiteral("AVESSO:"));
    d.addField(QStringLiteral("Avesso"), {135, 45.9, 65, 6}, QStringLiteral("Avesso"));
    // size grid: 13 columns of 11.9 mm and the total
    d.addRect(QStringLiteral("grade"), {4.9, 52.9, 173.7, 12.4});
    // Splits the frame into the size heads above (53.1 to 59.1 mm) and the quantities below (59.3
    // to 65.3 mm, the bottom of the frame).
    d.addHLine(QStringLiteral("gradeMeio"), 4.9, 59.1, 173.7);
    for (int i = 0; i < 13; ++i) {
        // Column 0 starts at the frame's own left side and so needs no line. The last one starts
        // at 4.9 + 12 * 11.9 = 147.7 mm.
        const double x = 4.9 + i * 11.9;
        if (i > 0)
            d.addVLine(QStringLiteral("col%1").arg(i), x, 52.9, 12.4);
        // The heads are fixed texts, 33 to 45, and do not come from the row.
        auto& head = d.addLabel(QStringLiteral("QRLT%1").arg(i + 1, 2, 10, QLatin1Char('0')), {x, 53.1, 11.9, 6},
                                QString::number(33 + i));
        head.align = Qt::AlignHCenter;
        auto& q = d.addField(QStringLiteral("Q%1").arg(i + 1, 2, 10, QLatin1Char('0')), {x, 59.3, 11.9, 6},
                             QStringLiteral("Q%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("###"));
        q.align = Qt::AlignHCenter;
    }
    // The thirteen columns take 154.7 mm of the 173.7 mm frame, which leaves 19 mm for the total,
    // from 159.6 mm on. A change of the column width must be carried into the frame and the three
    // places that use 13 * 11.9.
    d.addVLine(QStringLiteral("colTotal"), 4.9 + 13 * 11.9, 52.9, 12.4);
    d.addLabel(QStringLiteral("lbTotal"), {4.9 + 13 * 11.9, 53.1, 17.2, 6}, QStringLiteral("TOTAL")).align = Qt::AlignHCenter;
    // The total is no column of the source: it is summed from the thirteen quantities of the row
    // at hand. It keeps nothing between talões, so no reset is needed.
    d.addExpression(QStringLiteral("total"), {4.9 + 13 * 11.9, 59.3, 17.2, 6}, [](const EvalContext& c) {
        double s = 0;
        for (int i = 1; i <= 13; ++i)
            s += c.value(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'))).toDouble();
        return QVariant(s);
    }, QStringLiteral("###0")).align = Qt::AlignHCenter;
    d.addLabel(QStringLiteral("lbSetor"), {180.4, 56, 30, 6}, QStringLiteral("CORTE"));
    // photo and barcode
    auto& foto = d.addImage(QStringLiteral("foto"), {180.4, 24, 27.3, 18.3});
    // The picture belongs to one talão only; beforePrint sets it again for the next.
    foto.clearEachBand = true;
    foto.fit = ImageFit::KeepAspect;
    d.addBarcode(QStringLiteral("barras"), {110.2, 12.5, 66.1, 7.7}, Symbology::Interleaved2of5, QStringLiteral("Barras"));
    // Sets the photo from the row about to be printed. The code is padded to six digits, so
    // product 1000 asks for 001000, the name main gives the file. The 322 x 216 pixels are the
    // 27.3 x 18.3 mm frame at about 300 dots an inch; change both together. The hook holds a
    // reference to the image item, so it may run only while the report lives, whereas the folder
    // is its own copy.
    d.beforePrint = [&foto, photoDir](BandContext& c) {
        foto.picture = pcp::loadPhoto(photoDir, QStringLiteral("%1").arg(c.value(QStringLiteral("Cod_Reduz")).toInt(), 6, 10, QLatin1Char('0')),
                                      QSize(322, 216));
    };
}

struct Figures {
    double seconds = 0;
    int pages = 0;
    // In kB, and of the whole process up to the end of this run, not of this run alone.
    long peak = 0;
};

// One full run into a PDF of its own. The frame and the rows are made before the clock starts:
// they count in the peak but not in the seconds.
Figures streamed(int count, int products, const QString& photoDir, const QString& out)
{
    Report r;
    buildReport(r, photoDir);
    r.setSource(taloes(count, products));
    QElapsedTimer t;
    t.start();
    // The sink is made inside the timing, so opening the output counts as part of the run.
    PdfSink sink(out);
    r.run(sink);
    Figures f;
    f.seconds = t.nsecsElapsed() / 1e9;
    f.pages = sink.pages();
    f.peak = peakKb();
    // Ends the whole process with the sink's message, so that no rate is printed for a PDF that
    // failed.
    if (!sink.ok())
        qFatal("%s", qPrintable(sink.error()));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when it is built.
    // The offscreen one needs no display; a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for a text that is no number, and the minimum makes that 1. Both figures are
    // divisors later on.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int products = argc > 2 ? std::max(1, atoi(argv[2])) : 40;
    QTextStream out(stdout);

    // Holds the photos and the PDFs, and deletes them when main ends.
    QTemporaryDir dir;
    // product photos of 1024 x 768, as cameras of the period wrote them
    for (int p = 0; p < products; ++p) {
        QImage img(1024, 768, QImage::Format_RGB32);
        // Steps of 37 degrees round the colour circle: 37 and 360 share no factor, so 360 products
        // pass before a hue comes back.
        img.fill(QColor::fromHsv((p * 37) % 360, 160, 220));
        for (int y = 0; y < img.height(); y += 64)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(30, 30, 30));
        // The number must match the one taloes gives the product (1000 + p) and the padding used
        // in beforePrint, or the talões would not find their photos.
        img.save(dir.filePath(QStringLiteral("%1.JPG").arg(1000 + p, 6, 10, QLatin1Char('0'))), "JPEG", 85);
    }
    out << "bandreport: talões of four a page with photo (" << products << " products, 1024x768 JPEG) and "
        << "24-digit Interleaved 2 of 5 barcode, to PDF\n";
    // Read after the photos were made, so their drawing and JPEG encoding are already in this
    // peak.
    out << "start: peak " << peakKb() / 1024 << " MB\n";

    // warm-up: fonts, glyph caches
    streamed(40, products, dir.path(), dir.filePath(QStringLiteral("warm.pdf")));
    out << "after warm-up: peak " << peakKb() / 1024 << " MB\n";

    // The default gives 500, 1000, 2000 and 4000 talões. The integer division gives 0 for a count
    // below 4 or 2, and those sizes are left out.
    QList<int> sizes{count / 4, count / 2, count, count * 2};
    for (int n : sizes) {
        if (n < 1)
            continue;
        const QString pdf = dir.filePath(QStringLiteral("taloes_%1.pdf").arg(n));
        const Figures f = streamed(n, products, dir.path(), pdf);
        // The file size is asked for after streamed has returned, when its sink is already gone.
        out << QStringLiteral("streamed %1 talões: %2 pages in %3 s = %4 talões/s; PDF %5 KB; peak %6 MB\n")
                   .arg(n, 5).arg(f.pages).arg(f.seconds, 0, 'f', 3).arg(n / f.seconds, 0, 'f', 0)
                   .arg(QFileInfo(pdf).size() / 1024).arg(f.peak / 1024);
        // Shows each line as its run ends, and keeps it if a later run stops the process.
        out.flush();
    }

    // for comparison: the whole run laid out first (what the preview holds), then written
    {
        // Comes last because the peak never falls: run earlier, the document held in memory would
        // hide the peaks of the streamed runs. The figure here is likewise never below that of the
        // streamed run of twice the count.
        Report r;
        buildReport(r, dir.path());
        r.setSource(taloes(count, products));
        QElapsedTimer t;
        t.start();
        const Document doc = r.prepare();
        const double lay = t.nsecsElapsed() / 1e9;
        writePdf(doc, dir.filePath(QStringLiteral("prepared.pdf")));
        // The clock was not restarted, so this covers the layout and the writing together. The
        // document still lives when the peak is read.
        const double all = t.nsecsElapsed() / 1e9;
        out << QStringLiteral("prepared %1 talões: layout %2 s (%3 talões/s), layout + PDF %4 s (%5 talões/s); peak %6 MB\n")
                   .arg(count).arg(lay, 0, 'f', 3).arg(count / lay, 0, 'f', 0).arg(all, 0, 'f', 3).arg(count / all, 0, 'f', 0)
                   .arg(peakKb() / 1024);
    }
    return 0;
}

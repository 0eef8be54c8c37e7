// The engine's PDF export: the page sizes a record asks for and what the
// record keeps afterwards, the pages made, the document information in the
// file and its XMP packet, the failures (no record, no file, an unwritable
// place), an answer that says whether the file was written, and grids taller
// than any document a reader opens refused at once.
#include "kit/grid/output/PDF_Info_TMN.h"
#include "kit/grid/output/PdfMetadata.h"
#include "platform/files/FolderItem.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <limits>
#include <unistd.h>

using namespace enginetest;
using TamrinDataView::PDF_Info_TMN;

namespace {

constexpr i64 kMax = std::numeric_limits<i64>::max();

class Pdf : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(10, 2);
        grid->set_iDefaultRowHeight(18);
        grid->set_iHasHeading(true);
        grid->set_iHeadingHeight(20);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(dir.isValid());
    }
    imvaro::FolderItem file(const char* name) const {
        return imvaro::FolderItem(dir.filePath(QString::fromUtf8(name)));
    }
    QByteArray bytes(const char* name) const {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static qsizetype pageCount(const QByteArray& pdf) {
        return pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/");
    }
    // Each page's /MediaBox as width × height (Qt writes them with decimals).
    static std::vector<QSize> mediaBoxes(const QByteArray& pdf) {
        std::vector<QSize> out;
        const QRegularExpression box(
            QStringLiteral("/MediaBox \\[\\s*0\\S*\\s+0\\S*\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
        auto it = box.globalMatch(QString::fromLatin1(pdf));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out.emplace_back(int(m.captured(1).toDouble()), int(m.captured(2).toDouble()));
        }
        return out;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Pdf, ASinglePageAsTallAsTheGridAndTheRecordAfterwards) {
    auto info = std::make_shared<PDF_Info_TMN>();
    info->Height = 500; // a single page is as tall as the grid, whatever is asked
    ASSERT_TRUE(grid->iSaveAsPDF(file("one.pdf"), info));
    EXPECT_EQ(grid->PDF_Info(), info);
    const i64 width = i64(grid->scrollBounds()->width());
    EXPECT_EQ(info->Width, width);
    EXPECT_EQ(info->Height, 0);
    EXPECT_EQ(info->Columns, (std::vector<i64>{0, 1}));
    EXPECT_EQ(info->Widths.size(), 2u);
    const QByteArray pdf = bytes("one.pdf");
    EXPECT_EQ(pageCount(pdf), 1);
    const i64 tall = grid->iPrintHeight(true, {0, 1}, width);
    EXPECT_EQ(mediaBoxes(pdf), std::vector<QSize>{QSize(int(width), int(tall))});
}

TEST_F(Pdf, ADefaultExportPaintsEveryHeadingBackground) {
    grid->set_iUsesSystemHeaders(false);
    grid->set_iHeadingBGColor(imvaro::fromQColor(QColor(90, 140, 200)));
    std::vector<i64> painted;
    grid->events.HeadingBackGroundPaint = [&](QPainter&, i64 column, i64, i64) {
        painted.push_back(column);
        return false;
    };
    ASSERT_TRUE(grid->iSaveAsPDF(file("heading.pdf"), std::make_shared<PDF_Info_TMN>()));
    EXPECT_EQ(painted, (std::vector<i64>{0, 1})) << "once per column of the one page";
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES")) {
        const QString kept = QStringLiteral("/tmp/output_default_export.pdf");
        QFile::remove(kept);
        QFile::copy(dir.filePath(QStringLiteral("heading.pdf")), kept);
    }
}

TEST_F(Pdf, PagesOfLetterSizeAndEveryRowPrinted) {
    grid->set_iColumnHidden(1, true);
    fill(60, 2); // 70 rows of 18: more than one letter page
    ASSERT_TRUE(settle());
    auto info = std::make_shared<PDF_Info_TMN>();
    info->SinglePage = false;
    info->Width = 400; // no height: the default size instead
    ASSERT_TRUE(grid->iSaveAsPDF(file("pages.pdf"), info));
    EXPECT_EQ(info->Width, 612);
    EXPECT_EQ(info->Height, 792);
    EXPECT_EQ(info->Columns, (std::vector<i64>{0})); // the hidden column stays out
    const QByteArray pdf = bytes("pages.pdf");
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES")) {
        QFile::remove(QStringLiteral("/tmp/g21_pages.pdf"));
        QFile::copy(dir.filePath(QStringLiteral("pages.pdf")),
                    QStringLiteral("/tmp/g21_pages.pdf"));
    }
    EXPECT_EQ(pageCount(pdf), 2);
    EXPECT_EQ(mediaBoxes(pdf), (std::vector<QSize>{QSize(612, 792), QSize(612, 792)}));
    EXPECT_GE(grid->mpdf_nextRow, 70.0);
}

TEST_F(Pdf, DocumentInformationInTheFileAndTheXmpPacket) {
    auto info = std::make_shared<PDF_Info_TMN>();
    info->Title = QStringLiteral("Bäume");
    info->Creator = QStringLiteral("Imvaro");
    info->Author = QStringLiteral("A & <B>");
    info->Subject = QStringLiteral("Trees");
    info->Producer = QStringLiteral("not written");
    ASSERT_TRUE(grid->iSaveAsPDF(file("info.pdf"), info));
    const QByteArray pdf = bytes("info.pdf");
    auto utf16 = [](const QString& s) {
        QByteArray out("\xFE\xFF", 2);
        for (const QChar ch : s) {
            out.append(char(ch.unicode() >> 8));
            out.append(char(ch.unicode() & 0xFF));
        }
        return out;
    };
    auto utf16Hex = [&](const QString& s) { return utf16(s).toHex().toUpper(); };
    for (const QString& s : {info->Title, info->Creator})
        EXPECT_TRUE(pdf.contains(utf16(s)) || pdf.toUpper().contains(utf16Hex(s)))
            << s.toStdString();
    EXPECT_TRUE(pdf.contains("A &amp; &lt;B&gt;"));
    EXPECT_TRUE(pdf.contains("<rdf:li xml:lang=\"x-default\">Trees</rdf:li>"));
    EXPECT_FALSE(pdf.contains("not written"));
}

TEST_F(Pdf, FailuresAnswerFalse) {
    auto info = std::make_shared<PDF_Info_TMN>();
    EXPECT_FALSE(grid->iSaveAsPDF(imvaro::FolderItem(), info));
    EXPECT_FALSE(grid->iSaveAsPDF(file("none.pdf"), nullptr));
    EXPECT_FALSE(grid->iSaveAsPDF(
        imvaro::FolderItem(dir.filePath(QStringLiteral("missing/folder/x.pdf"))), info));
}

// The answer is whether the file was written. A page no taller than the
// heading holds no row, nor does a page under a heading taller than a page:
// the export stops with the pages it made instead of repeating that page for
// ever. Widths past any number print their rows at no width.
TEST_F(Pdf, TheAnswerSaysWhetherTheFileWasWritten) {
    const struct {
        const char* name;
        std::function<void()> set;
        bool singlePage;
    } cases[] = {
        {"low", [] {}, false},
        {"heading 2^31", [this] { grid->set_iHeadingHeight(i64(1) << 31); }, true},
        {"heading 2^31 on letter pages", [this] { grid->set_iHeadingHeight(i64(1) << 31); }, false},
        {"heading max", [this] { grid->set_iHeadingHeight(kMax); }, true},
        {"widths 1e400*", [this] { grid->set_iColumnWidths(QStringLiteral("1e400*")); }, true},
        {"widths 1e400* on letter pages",
         [this] { grid->set_iColumnWidths(QStringLiteral("1e400*")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->set_iHeadingHeight(20);
        grid->set_iColumnWidths(QString());
        c.set();
        ASSERT_TRUE(settle());
        auto info = std::make_shared<PDF_Info_TMN>();
        info->SinglePage = c.singlePage;
        if (QLatin1String(c.name) == QLatin1String("low")) {
            info->Width = 612;
            info->Height = 18;
        }
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        EXPECT_TRUE(grid->iSaveAsPDF(imvaro::FolderItem(path), info));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_GE(pageCount(written.readAll()), 1);
        if (QLatin1String(c.name) == QLatin1String("low")) {
            EXPECT_EQ(info->Height, 18); // a caller's own size stays
        }
    }
}

// Rows taller than any document a reader opens: the export answers false at
// once and writes nothing. Each runs in a child process that an alarm ends
// should the export not return.
TEST_F(Pdf, MorePagesThanAReaderOpensAreNotMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr unsigned kSeconds = 60;
    const struct {
        const char* name;
        std::function<void()> set;
        bool singlePage;
        bool exposeAllText;
    } cases[] = {
        {"a row of max", [this] { grid->set_iRowHeight(1, kMax); }, true, false},
        {"a row of max on letter pages", [this] { grid->set_iRowHeight(1, kMax); }, false, false},
        {"default height max", [this] { grid->set_iDefaultRowHeight(double(kMax)); }, true, false},
        {"default height max, every text shown",
         [this] { grid->set_iDefaultRowHeight(double(kMax)); }, false, true},
        {"a cell of 2^40 on letter pages",
         [this] { grid->set_iCellHeight(2, 1, false, i64(1) << 40); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("tall.pdf"));
        EXPECT_EXIT(
            {
                ::alarm(kSeconds);
                c.set();
                auto info = std::make_shared<PDF_Info_TMN>();
                info->SinglePage = c.singlePage;
                info->ExposeAllText = c.exposeAllText;
                const bool written = grid->iSaveAsPDF(imvaro::FolderItem(path), info);
                std::_Exit(!written && !QFile::exists(path) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(Pdf, PagesStayWithinTheFormatsLimit) {
    fill(990, 2); // 1,000 rows of 18: a single page of 18,020 points
    ASSERT_TRUE(settle());
    auto info = std::make_shared<PDF_Info_TMN>();
    ASSERT_TRUE(grid->iSaveAsPDF(file("tall.pdf"), info));
    const QByteArray tall = bytes("tall.pdf");
    EXPECT_EQ(pageCount(tall), 2);
    const i64 width = info->Width;
    EXPECT_EQ(mediaBoxes(tall).front(), QSize(int(width), 14400));

    auto wide = std::make_shared<PDF_Info_TMN>();
    wide->SinglePage = false;
    wide->Width = 28800;
    wide->Height = 800;
    ASSERT_TRUE(grid->iSaveAsPDF(file("wide.pdf"), wide));
    EXPECT_EQ(mediaBoxes(bytes("wide.pdf")).front(), QSize(14400, 400));
}

TEST(PdfMetadata, TextIsEscapedInAWellFormedPacket) {
    const QByteArray xmp = TamrinDataView::Internal::pdfXmpMetadata(
        QStringLiteral("<t>"), QStringLiteral("a\"b"), QStringLiteral("s&"), QString());
    EXPECT_TRUE(xmp.startsWith("<?xpacket begin="));
    EXPECT_TRUE(xmp.trimmed().endsWith("<?xpacket end=\"w\"?>"));
    EXPECT_TRUE(xmp.contains("&lt;t&gt;"));
    EXPECT_TRUE(xmp.contains("s&amp;"));
    EXPECT_TRUE(xmp.contains("<xmp:CreatorTool />") || xmp.contains("<xmp:CreatorTool/>") ||
                xmp.contains("<xmp:CreatorTool></xmp:CreatorTool>"));
}

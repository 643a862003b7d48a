// SPDX-License-Identifier: MIT
// A hall kept in a spreadsheet: the forms Excel, WPS and LibreOffice export,
// each sheet row against the same command's frame on the command line, the
// bad sheets named by row and column, and recordings read back.
#include <QBuffer>
#include <QFile>
#include <QTest>

#include "hall/batch_line.h"
#include "hall/sheet.h"
#include "hall/xlsx.h"
#include "protocol/code_page_936.h"
#include "protocol/frame_decoder.h"

using namespace ledcfg;

namespace {

// One command of a hall, as its option words and values.
struct HallRow {
  QString word;
  QList<std::pair<QString, QString>> fields;
};

// A hall of 40 rows: window names with the characters a sheet must quote,
// the master module, a broadcast, and fields left to their start-up values.
QList<HallRow> Hall() {
  QList<HallRow> hall;
  const QStringList names = {
      QString::fromUtf8("行政服务中心"), QString::fromUtf8("社保, 医保"),
      QString::fromUtf8("税务\"窗口\""), QString::fromUtf8("第一行\n第二行"),
      QString::fromUtf8("公积金;住房"),  QString::fromUtf8("户籍\t出入境"),
  };
  for (int i = 1; i <= 30; ++i) {
    hall.append(HallRow{"window-name",
                        {{"address", QString::number(i)},
                         {"text", QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) +
                                      names[i % names.size()]}}});
  }
  hall.append(
      HallRow{"initial-content", {{"address", "0"}, {"text", QString::fromUtf8("欢迎光临")}}});
  // An empty text clears what a screen shows at start.
  hall.append(HallRow{"initial-content", {{"address", "7"}, {"text", ""}}});
  hall.append(
      HallRow{"extended", {{"address", "3"}, {"speed", QString::fromUtf8("中")}, {"blink", "3"}}});
  hall.append(HallRow{"extended",
                      {{"address", "4"},
                       {"effect", QString::fromUtf8("上移百叶窗")},
                       {"align", QString::fromUtf8("下对齐")}}});
  hall.append(HallRow{"basic",
                      {{"address", "9"},
                       {"new-address", "10"},
                       {"rows", "2"},
                       {"chars", "16"},
                       {"oe", QString::fromUtf8("正向")},
                       {"matrix", "24"}}});
  hall.append(HallRow{"channel", {{"address", "0"}, {"channel", "23"}}});
  hall.append(HallRow{"volume", {{"address", "64"}, {"volume", "11"}}});
  hall.append(
      HallRow{"display", {{"address", "5"}, {"text", QString::fromUtf8("请3号到1号窗口")}}});
  hall.append(HallRow{"master-write", {{"channel", "7"}}});
  hall.append(HallRow{"master-read", {}});
  return hall;
}

const QStringList kColumns = {"command", "address", "new-address", "rows",  "chars", "data",
                              "oe",      "matrix",  "effect",      "speed", "blink", "align",
                              "channel", "volume",  "text",        "yes"};

// The frame `ledcfg-cli frame` gives for the command.
QByteArray FrameOf(const HallRow& command) {
  QStringList words{command.word};
  for (const auto& [option, value] : command.fields) words << "--" + option << value;
  const auto parsed = ParseArguments(LineGrammar(), words);
  const auto checked = CheckCommand(std::get<Arguments>(parsed));
  return std::get<CheckedCommand>(checked).built.frame;
}

// The hall as a spreadsheet writes it, before its encoding.
QString SheetText(const QList<HallRow>& hall, QChar separator) {
  auto cell = [separator](QString text) {
    // An empty text, as a sheet writes it: a cell left empty is one forgotten.
    if (text.isEmpty()) return QStringLiteral("'");
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n')) return text;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
  };
  QString text = kColumns.join(separator) + QStringLiteral("\r\n");
  for (const HallRow& command : hall) {
    QStringList cells(kColumns.size());
    cells[0] = command.word;
    for (const auto& [option, value] : command.fields)
      cells[kColumns.indexOf(option)] = cell(value);
    if (command.fields.contains({"address", "0"})) cells.last() = "yes";
    text += cells.join(separator) + QStringLiteral("\r\n");
  }
  return text;
}

struct Read {
  QString refused;           // the whole sheet, before any row
  QList<QByteArray> frames;  // of its rows, in order
  QStringList problems;      // where and what, for each bad row
};

Read ReadSheet(const QByteArray& bytes, SheetOptions options = {},
               const QString& path = QStringLiteral("hall.csv")) {
  QBuffer file;
  file.setData(bytes);
  file.open(QIODevice::ReadOnly);
  auto opened = SheetSource(file, path, options);
  Read read;
  if (const auto* refused = std::get_if<QString>(&opened)) {
    read.refused = *refused;
    return read;
  }
  BatchSource& sheet = *std::get<std::unique_ptr<BatchSource>>(opened);
  while (const auto item = sheet.Next()) {
    if (const auto* problem = std::get_if<QString>(&item->command)) {
      if (!problem->isEmpty()) read.problems << item->where + *problem;
    } else {
      read.frames << std::get<CheckedCommand>(item->command).built.frame;
    }
    if (item->ends) break;
  }
  return read;
}

QByteArray Utf16Le(const QString& text) {
  QByteArray bytes("\xFF\xFE");
  for (const QChar c : text)
    bytes += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
  return bytes;
}

QByteArray Utf8(const char* text) { return QByteArray(text); }

QByteArray Fixture(const QString& name) {
  QFile file(QStringLiteral(LEDCFG_FIXTURES "/") + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", qPrintable(name));
  return file.readAll();
}

}  // namespace

Q_DECLARE_METATYPE(BatchEncoding)

class TestSheet : public QObject {
  Q_OBJECT

 private slots:
  void EveryFormGivesTheFramesOfTheCommandLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("tsv");
    const QList<HallRow> hall = Hall();
    QTest::newRow("UTF-8 with BOM, comma")
        << QByteArray("\xEF\xBB\xBF") + SheetText(hall, u',').toUtf8() << false;
    QTest::newRow("UTF-8, semicolon") << SheetText(hall, u';').toUtf8() << false;
    QTest::newRow("GBK, comma") << ToCodePage936(SheetText(hall, u',')) << false;
    QTest::newRow("UTF-16LE, TAB") << Utf16Le(SheetText(hall, u'\t')) << false;
    QTest::newRow(".tsv") << SheetText(hall, u'\t').toUtf8() << true;
  }
  void EveryFormGivesTheFramesOfTheCommandLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, tsv);
    QList<QByteArray> expected;
    for (const HallRow& command : Hall()) expected << FrameOf(command);
    QCOMPARE(expected.size(), 40);
    SheetOptions options;
    options.tsv = tsv;
    const Read read = ReadSheet(bytes, options);
    QCOMPARE(read.refused, QString());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames, expected);
  }

  // Every bad row is named, by the row the spreadsheet shows (comments,
  // empty rows and the header count; a row over two lines is one) and the
  // column's header word.
  void BadRowsAreNamed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("each cell's fault")
        << Utf8(
               "command,address,speed,channel,text\r\n"
               "# the first windows\r\n"
               "\r\n"
               ",,,,\r\n"
               "channel,1,\xE4\xB8\xAD,23,\r\n"
               "volume,3,,,\r\n"
               "extended,300,,,\r\n"
               "channel,0,,5,\r\n"
               "master-read,7,,,\r\n"
               ",1,,,\r\n"
               "window-name,1,,,\"two\nlines\"\r\n"
               "channel,1,,99,,x\r\n"
               "warp,1,,,\r\n"
               "extended,2,fast,,\r\n")
        << QStringList{
               "hall.csv: row 5, column speed: channel takes no speed: leave the cell empty",
               "hall.csv: row 6: --volume is required for volume (the sheet has no volume column)",
               QString::fromUtf8(
                   "hall.csv: row 7, column address: 当前屏号必须是0到255之间的整数！ "
                   "(the cell holds \"300\")"),
               QString::fromUtf8(
                   "hall.csv: row 8: 确定将所有的控制卡修改成新的信道吗？ (put yes in a "
                   "yes column, or give --yes)"),
               "hall.csv: row 9, column address: master-read goes to address 255 (the master "
               "module): leave the cell empty or 255",
               "hall.csv: row 10, column command: empty, but the row is not: every row names its "
               "command",
               "hall.csv: row 12, column F: filled, past the header's last column",
               "hall.csv: row 13, column command: unknown command \"warp\"",
               QString::fromUtf8("hall.csv: row 14, column speed: --speed must be one of 最快, 快, "
                                 "中, 慢, 最慢 (the cell holds \"fast\")"),
           };
    // What an installer keeps beside the commands: notes, and a '#' that
    // begins a text rather than a comment when the text comes first.
    QTest::newRow("notes, and a # in a text")
        << Utf8(
               "\xEF\xBB\xBFtext,command,address,\xE5\xA4\x87\xE6\xB3\xA8,#who\r\n"
               "#1,window-name,1,checked,me\r\n"
               "x,#window-name,2,,\r\n"
               "y,volume,3,,\r\n")
        << QStringList{"hall.csv: row 4, column text: volume takes no text: leave the cell empty"};
    // A number's no-break space is white space, as the ideographic space is;
    // a command word in any case; the cell quoted where its value is wrong.
    QTest::newRow("spaces, case, and the value told")
        << Utf8(
               "\xEF\xBB\xBF"
               "command,address,volume\r\n"
               "Volume,\xC2\xA0"
               "5\xC2\xA0,50%\r\n")
        << QStringList{QString::fromUtf8("hall.csv: row 2, column volume: 喇叭音量必须是0到99之间的"
                                         "整数！ (the cell holds \"50%\")")};
    QTest::newRow("a word no command knows")
        << Utf8("command;address;speeed\r\nchannel;1;\r\n")
        << QStringList{
               "hall.csv: row 1, column C: \"speeed\" is no option of any command "
               "(ledcfg-cli frame --help lists them)"};
    QTest::newRow("a word twice, after a comment")
        << Utf8("# hall 3\ncommand,Address ,address\nchannel,1,2\n")
        << QStringList{"hall.csv: row 2, column C: \"address\" is given twice"};
    QTest::newRow("no command column")
        << Utf8("address,channel\n1,2\n")
        << QStringList{
               "hall.csv: row 1: no command column: name it \"command\", or give "
               "--command for every row"};
    QTest::newRow("yes takes yes")
        << Utf8("command,address,channel,yes\nchannel,0,5,ok\n")
        << QStringList{"hall.csv: row 2, column yes: takes \"yes\" or nothing, not \"ok\""};
    QTest::newRow("a cell under no word")
        << Utf8("command,,address\nchannel,x,1\n")
        << QStringList{"hall.csv: row 2, column B: filled, but the column has no header word"};
    QTest::newRow("text after a closing quote, the rows before it told")
        << Utf8("command,address,text\nvolume,1,\nwindow-name,2,\"a\"b\nchannel,1,\n")
        << QStringList{
               "hall.csv: row 2: --volume is required for volume (the sheet has no "
               "volume column)",
               "hall.csv: row 3, column text: text after the closing quote of a cell (a "
               "quote inside a quoted cell is written twice: \"\")"};
    QTest::newRow("a quote never closed")
        << Utf8("command,address,text\nwindow-name,2,\"a,\nchannel,1,\n")
        << QStringList{
               "hall.csv: row 2, column text: a quote that opens a cell here is never "
               "closed"};
    QTest::newRow("a second file's byte order mark")
        << Utf8(
               "command,address\nchannel,1\n\xEF\xBB\xBF"
               "channel,2\n")
        << QStringList{
               "hall.csv: row 3, column command: starts with a byte order mark (U+FEFF), "
               "as where two files were joined: remove it"};
    QTest::newRow("nothing but comments")
        << Utf8("# nothing yet\n\n")
        << QStringList{"hall.csv: row 1: no header row: the first row names the columns"};
  }
  void BadRowsAreNamed() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    const Read read = ReadSheet(bytes);
    QCOMPARE(read.refused, QString());
    QCOMPARE(read.problems, problems);
  }

  // What keeps the whole sheet from being read is named with the first row
  // and column that shows it.
  void BadSheetsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refused");
    const QByteArray utf8 = QString::fromUtf8("window-name,1,欢迎光临\n").toUtf8();
    const QByteArray gbk = ToCodePage936(QString::fromUtf8("window-name,2,税务窗口\n"));
    QTest::newRow("UTF-8 and GBK rows")
        << "command,address,text\n" + utf8 + gbk
        << "hall.csv: row 3, column text: not UTF-8 text, but row 2, column text is: the file "
           "mixes encodings; save it in one, or give --encoding utf-8 or --encoding gb18030";
    QByteArray utf16;
    for (const char c : QByteArray("command,address\nchannel,1\n")) utf16 += c + QByteArray(1, 0);
    QTest::newRow("UTF-16 without its mark")
        << utf16
        << "hall.csv: row 1: UTF-16 text (little-endian) without a byte order mark: give "
           "--encoding utf-16le";
    QTest::newRow("two separators in the header")
        << Utf8("command;address,text\nchannel;1,\n")
        << "hall.csv: row 1: the header row holds more than one of TAB, ';' and ',' between "
           "its words: which one separates the cells cannot be told";
  }
  void BadSheetsAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refused);
    QCOMPARE(ReadSheet(bytes).refused, refused);
  }

  // An encoding given holds the file to it, and names where it is not.
  void AGivenEncodingNamesTheCell() {
    SheetOptions options;
    options.encoding = BatchEncoding::kUtf8;
    const Read read = ReadSheet(
        "command,address,text\n" + ToCodePage936(QString::fromUtf8("window-name,2,税务\n")),
        options);
    QCOMPARE(read.problems, QStringList{"hall.csv: row 2, column text: not UTF-8 text"});
  }

  // Code page 936 as Windows writes it: byte 80 is the euro sign, which
  // goes out as the byte 80 it came as, found or given.
  void ByteEightyIsTheEuroSign_data() {
    QTest::addColumn<BatchEncoding>("encoding");
    QTest::newRow("found") << BatchEncoding::kFound;
    QTest::newRow("given") << BatchEncoding::kGb18030;
  }
  void ByteEightyIsTheEuroSign() {
    QFETCH(BatchEncoding, encoding);
    SheetOptions options;
    options.encoding = encoding;
    const QByteArray text = ToCodePage936(QString::fromUtf8("税务")) +
                            "\x80"
                            "5";
    const Read read = ReadSheet("command,address,text\r\nwindow-name,2," + text + "\r\n", options);
    QCOMPARE(read.refused, QString());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames.size(), 1);
    QCOMPARE(read.frames[0],
             FrameOf(HallRow{"window-name",
                             {{"address", "2"}, {"text", QString::fromUtf8("税务\u20AC5")}}}));
  }

  // A recording's byte order mark read as another encoding is named as
  // such, not as an unknown word.
  void AByteOrderMarkReadAsGbkIsNamed() {
    SheetOptions options;
    options.encoding = BatchEncoding::kGb18030;
    const Read read = ReadSheet(
        "\xEF\xBB\xBF"
        "command,address\r\nchannel,1\r\n",
        options);
    QVERIFY2(read.problems.value(0).contains("a UTF-8 byte order mark read as another encoding; "
                                             "give --encoding utf-8"),
             qPrintable(read.problems.join('\n')));
  }

  // --command names every row's command; a command column beside it is
  // one too many.
  void OneCommandForEveryRow() {
    SheetOptions options;
    options.command = CommandOfWord(u"window-name");
    Read read = ReadSheet(Utf8("address\ttext\n1\tA\n2\tB\n"), options);
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames, (QList<QByteArray>{
                              FrameOf(HallRow{"window-name", {{"address", "1"}, {"text", "A"}}}),
                              FrameOf(HallRow{"window-name", {{"address", "2"}, {"text", "B"}}})}));
    read = ReadSheet(Utf8("command,address\nchannel,1\n"), options);
    QCOMPARE(read.problems,
             QStringList{"hall.csv: row 1, column A: \"command\": the sheet names each row's "
                         "command and --command names one for all: give one"});
  }

  // An empty cell is the option left out, but for the address and the
  // text: those are cells someone forgot, refused naming them (the master
  // module's rows aside, which go to 255 whatever is given). A lone ' is an
  // empty text. --yes confirms every broadcast.
  void EmptyCells_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("frame");  // empty: refused
    QTest::addColumn<QString>("problem");
    const auto row = [](const char* name, const char* cells, const HallRow& command) {
      QTest::newRow(name) << QByteArray(cells) << FrameOf(command) << QString();
    };
    const auto refused = [](const char* name, const char* cells, const char* problem) {
      QTest::newRow(name) << QByteArray(cells) << QByteArray() << QString::fromUtf8(problem);
    };
    row("a field left out", "channel,0,, \r\n", HallRow{"channel", {{"address", "0"}}});
    row("an empty text", "initial-content,0,',\r\n",
        HallRow{"initial-content", {{"address", "0"}, {"text", ""}}});
    row("the master module's address", "master-read,,,\r\n", HallRow{"master-read", {}});
    // Spaces are a text as they stand: a cell that looks empty is not.
    row("a text of spaces", "initial-content,0,   ,\r\n",
        HallRow{"initial-content", {{"address", "0"}, {"text", "   "}}});
    refused("no address", "window-name,,03税务窗口,\r\n",
            "hall.csv: row 2, column address: empty, but window-name takes its address from it: "
            "fill it in");
    refused("blank address", "channel, ,,12\r\n",
            "hall.csv: row 2, column address: empty, but channel takes its address from it: "
            "fill it in");
    refused("no text", "window-name,7,,\r\n",
            "hall.csv: row 2, column text: empty, but window-name takes its text from it: fill it "
            "in, or write ' for an empty text");
  }
  void EmptyCells() {
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, frame);
    QFETCH(QString, problem);
    SheetOptions options;
    options.yes = true;
    const Read read = ReadSheet("command,address,text,channel\r\n" + row, options);
    QCOMPARE(read.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
    QCOMPARE(read.frames, frame.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{frame});
  }

  // Comments and empty rows before the header, and columns without a word
  // in it, as a spreadsheet leaves them, are passed over.
  void CommentsAndEmptyColumnsAroundTheHeader() {
    const Read read = ReadSheet(
        "# the hall of 2027,,\r\n,,\r\n#,,\r\ncommand,address,,channel,,\r\nchannel,1,,12,,\r\n");
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames,
             QList<QByteArray>{FrameOf({"channel", {{"address", "1"}, {"channel", "12"}}})});
  }

  // A yes column confirms its row, in any case; --yes confirms every row,
  // also those whose yes cell is empty.
  void TheYesColumn_data() {
    QTest::addColumn<QByteArray>("yes");
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("sent");
    QTest::newRow("yes") << QByteArray("yes") << false << true;
    QTest::newRow("Yes, as a spreadsheet capitalises it") << QByteArray("Yes") << false << true;
    QTest::newRow("empty, with --yes") << QByteArray() << true << true;
    QTest::newRow("empty") << QByteArray() << false << false;
  }
  void TheYesColumn() {
    QFETCH(QByteArray, yes);
    QFETCH(bool, given);
    QFETCH(bool, sent);
    SheetOptions options;
    options.yes = given;
    const Read read =
        ReadSheet("command,address,channel,yes\r\nchannel,0,12," + yes + "\r\n", options);
    const QByteArray frame = FrameOf({"channel", {{"address", "0"}, {"channel", "12"}}});
    QCOMPARE(read.frames, sent ? QList<QByteArray>{frame} : QList<QByteArray>());
    QCOMPARE(read.problems.size(), sent ? 0 : 1);
  }

  // A sheet without a column for the address or the text of a row's
  // command is refused at that row: nothing goes to 255 for want of one.
  void AColumnTheCommandNeedsIsThere() {
    const Read read = ReadSheet("command,channel\r\nchannel,12\r\nmaster-read,\r\n");
    QCOMPARE(read.problems,
             QStringList{"hall.csv: row 2: channel needs its address, and the sheet has no "
                         "address column"});
  }

  // A hall kept as a workbook, as openpyxl saves one: addresses and
  // numbers typed as numbers, texts as texts (007 keeps its zeros), an
  // empty row, a column for people; its first worksheet unless another is
  // named.
  void AWorkbookGivesTheFramesOfTheCommandLine() {
    const QByteArray file = Fixture("hall.xlsx");
    const QString path = QStringLiteral("hall.xlsx");
    Read read = ReadSheet(file, {}, path);
    QCOMPARE(read.refused, QString());
    QCOMPARE(read.problems, QStringList());
    const QList<QByteArray> hall = {
        FrameOf({"window-name", {{"address", "1"}, {"text", QString::fromUtf8("01行政服务中心")}}}),
        FrameOf({"window-name", {{"address", "2"}, {"text", "007"}}}),
        FrameOf({"channel", {{"address", "0"}, {"channel", "23"}}}),
        FrameOf(
            {"extended", {{"address", "3"}, {"speed", QString::fromUtf8("中")}, {"blink", "3"}}}),
        FrameOf({"display", {{"address", "4"}, {"text", ""}}})};
    QCOMPARE(read.frames, hall);
    SheetOptions other;
    other.sheet_name = QString::fromUtf8("二楼");
    read = ReadSheet(file, other, path);
    QCOMPARE(read.frames,
             QList<QByteArray>{FrameOf(
                 {"display", {{"address", "9"}, {"text", QString::fromUtf8("请到9号窗口")}}})});
    other.sheet_name = QString::fromUtf8("三楼");
    QCOMPARE(ReadSheet(file, other, path).refused,
             QString::fromUtf8("hall.xlsx: the workbook has no worksheet named \"三楼\"; it has: "
                               "大厅, 二楼"));
  }

  // What a workbook's cell cannot be taken as is refused naming the cell as
  // the spreadsheet shows it; a hostile file is refused, naming its part.
  void WorkbookRefusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("refusal");
    const QByteArray refused = Fixture("refused.xlsx");
    QTest::newRow("a date") << refused << "date"
                            << "cell B2 holds a date or a time: type it as text";
    QTest::newRow("a fraction") << refused << "fraction"
                                << "cell B2 holds the number 1.5, which is no whole number: type "
                                   "it as text";
    QTest::newRow("a formula with no value")
        << refused << "formula"
        << "cell B2 holds a formula with no value kept: save it from the spreadsheet again, or "
           "type the value";
    QTest::newRow("a truth value") << refused << "truth"
                                   << "cell B2 holds TRUE, a truth value: type it as text";
    QTest::newRow("a zip bomb") << Fixture("bomb.xlsx") << ""
                                << "its part xl/worksheets/sheet1.xml unpacks to more than 4 MiB: "
                                   "no hall's does";
    QTest::newRow("an entity") << Fixture("entity.xlsx") << ""
                               << "its part xl/worksheets/sheet1.xml holds a document type "
                                  "definition, which no spreadsheet writes";
    QTest::newRow("a cell out of its row") << Fixture("damaged.xlsx") << ""
                                           << "its part xl/worksheets/sheet1.xml is damaged";
    QTest::newRow("no zip") << QByteArray("command,address\r\n") << ""
                            << "not a workbook: no zip directory";
    QByteArray cut = Fixture("hall.xlsx");
    cut.chop(30);
    QTest::newRow("cut short") << cut << ""
                               << "not a workbook: no zip directory";
  }
  void WorkbookRefusals() {
    QFETCH(QByteArray, file);
    QFETCH(QString, sheet);
    QFETCH(QString, refusal);
    SheetOptions options;
    options.sheet_name = sheet;
    const Read read = ReadSheet(file, options, QStringLiteral("hall.xlsx"));
    QCOMPARE(read.refused, QStringLiteral("hall.xlsx: ") + refusal);
    QCOMPARE(read.frames, QList<QByteArray>());
  }

  // A workbook of rows is read back as those rows, whatever a text holds.
  void AWorkbookWrittenIsReadBack() {
    const QList<QStringList> rows = {
        {"command", "address", "text"},
        {"display", "1", QString::fromUtf8("第一行\r\n第二行\t&<>\"'_x0041_\x01")},
        {"display", "2", "'"}};
    const auto read = ReadWorkbook(WriteWorkbook(rows));
    QVERIFY(std::holds_alternative<QList<WorkbookRow>>(read));
    const QList<WorkbookRow>& back = std::get<QList<WorkbookRow>>(read);
    QCOMPARE(back.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      QCOMPARE(back[i].number, i + 1);
      QCOMPARE(back[i].cells, rows[i]);
    }
  }

  // What decode --csv writes of frames is read back to the same bytes; a
  // frame it cannot give again is a comment, and told so.
  void ARecordingIsSentAgainByteForByte() {
    QList<QByteArray> frames;
    for (const HallRow& command : Hall()) frames << FrameOf(command);
    frames << FrameOf(
        HallRow{"extended", {{"address", "1"}, {"effect", QString::fromUtf8("左移")}}});
    // Bytes 08-0F in a text can be read two ways; either gives the same bytes.
    frames << FrameOf(HallRow{"display", {{"address", "2"}, {"text", QStringLiteral("a\t\n\r")}}});
    // A display cleared: its empty text is written so that it is read again.
    frames << FrameOf(HallRow{"display", {{"address", "1"}, {"text", ""}}});
    QByteArray wrong_check = frames.first();
    wrong_check[wrong_check.size() - 1] = char(wrong_check.back() ^ 1);
    QString sheet = RecordingSheet::Start();
    // New address 17 as a nibble pair (01 01), where a sheet's row gives
    // the byte 11 00: the same field, other bytes on the line.
    const QByteArray other_form = QByteArray::fromHex("81C0410101000100020001431A1A");
    for (const QByteArray& frame : frames + QList<QByteArray>{other_form, wrong_check}) {
      sheet += RecordingSheet::Frame(*DecodeFrame(frame).frame, frame);
    }
    QVERIFY(sheet.startsWith(QChar(0xFEFF)));
    QVERIFY(sheet.contains(
        QStringLiteral("\r\n# frame that a sheet cannot give again byte for byte: %1\r\n")
            .arg(QString::fromLatin1(other_form.toHex(' ').toUpper()))));
    QVERIFY(sheet.endsWith(QStringLiteral("# frame with a wrong check byte: %1\r\n")
                               .arg(QString::fromLatin1(wrong_check.toHex(' ').toUpper()))));
    // Its broadcasts carry their yes: sent again as they were, no --yes.
    const Read read = ReadSheet(sheet.toUtf8());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames, frames);
  }

  // A text a spreadsheet would retype (a formula, a number, a date) is
  // recorded with a leading ', which the spreadsheet keeps as the mark of
  // a text and send takes off again: the frame is the one recorded.
  void RecordedTextsStayTextInASpreadsheet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("leading zeros") << "007"
                                   << "'007";
    QTest::newRow("long digits") << "1234567890123456"
                                 << "'1234567890123456";
    QTest::newRow("exponent") << "1E5"
                              << "'1E5";
    QTest::newRow("fraction or date") << "3/4"
                                      << "'3/4";
    QTest::newRow("percentage") << "50%"
                                << "'50%";
    QTest::newRow("formula") << "=2+3"
                             << "'=2+3";
    QTest::newRow("command") << "@SUM(1)"
                             << "'@SUM(1)";
    QTest::newRow("minus") << "-5"
                           << "'-5";
    QTest::newRow("its own mark") << "'a"
                                  << "''a";
    QTest::newRow("a name") << QString::fromUtf8("01税务窗口") << QString::fromUtf8("01税务窗口");
  }
  void RecordedTextsStayTextInASpreadsheet() {
    QFETCH(QString, text);
    QFETCH(QString, cell);
    const QByteArray frame = FrameOf(HallRow{"window-name", {{"address", "3"}, {"text", text}}});
    const QString row = RecordingSheet::Frame(*DecodeFrame(frame).frame, frame);
    QVERIFY2(row.startsWith("window-name,3,") && row.endsWith("," + cell + ",\r\n"),
             qPrintable(row));
    const Read read = ReadSheet((RecordingSheet::Start() + row).toUtf8());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.frames, QList<QByteArray>{frame});
  }

  // A row is split up to the most columns a sheet may have, and no further.
  void ARowAtTheMostColumns_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("split");
    QTest::newRow("at the most") << kMostColumns << true;
    QTest::newRow("one more") << kMostColumns + 1 << false;
  }
  void ARowAtTheMostColumns() {
    QFETCH(int, columns);
    QFETCH(bool, split);
    CellSplitter<QByteArray> splitter(u',');
    splitter.Append(QByteArray(columns - 1, ',') + "\r\n");
    const auto row = splitter.Take(true);
    QVERIFY(row);
    QCOMPARE(std::holds_alternative<CellSplitter<QByteArray>::Row>(*row), split);
    if (split) {
      QCOMPARE(std::get<CellSplitter<QByteArray>::Row>(*row).cells.size(), columns);
    } else {
      QCOMPARE(std::get<SheetProblem>(*row).message,
               QStringLiteral("more than %1 columns, which no hall's sheet has").arg(kMostColumns));
    }
  }

  void ColumnLetters_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("A") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("AA") << 26 << "AA";
    QTest::newRow("AZ") << 51 << "AZ";
    QTest::newRow("BA") << 52 << "BA";
  }
  void ColumnLetters() {
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(ColumnLetter(column), letters);
  }
};

QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"

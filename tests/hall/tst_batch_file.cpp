// SPDX-License-Identifier: MIT
// Batch files as people write them: the encodings an editor saves, the three
// line ends, and the one quoting rule.
#include <QBuffer>
#include <QFile>
#include <QTest>

#include "hall/batch_file.h"

using namespace ledcfg;

Q_DECLARE_METATYPE(BatchEncoding)

namespace {

// The file's lines as the sender reads them: its encoding found (or given),
// then each line in turn; or the first line that cannot be read.
std::variant<QList<BatchLine>, BatchError> DecodeBatch(const QByteArray& bytes,
                                                       BatchEncoding given) {
  QBuffer file;
  file.setData(bytes);
  file.open(QIODevice::ReadOnly);
  const auto found = FindEncoding(file, given);
  if (const auto* error = std::get_if<BatchError>(&found)) return *error;
  BatchReader reader(file, std::get<BatchEncoding>(found), given == BatchEncoding::kFound);
  QList<BatchLine> lines;
  while (const auto next = reader.Next()) {
    if (const auto* error = std::get_if<BatchError>(&*next)) return *error;
    lines << std::get<BatchLine>(*next);
  }
  return lines;
}

QByteArray Fixture(const QString& name) {
  QFile file(QStringLiteral(LEDCFG_FIXTURES "/") + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", qPrintable(name));
  return file.readAll();
}

// The hall every fixture holds, one encoding each; line 4 ends in a lone CR.
QStringList Hall() {
  return {
      QString::fromUtf8("# 一个大厅：三个窗口"),
      QString::fromUtf8("window-name --address 1 --text \"01 行政#服务\"   # 第一个窗口"),
      QString::fromUtf8("initial-content --address 2 --text '欢迎光临\\n'"),
      QString::fromUtf8("display --address 3 --text \"第一行\\n第二行\""),
      QString::fromUtf8("channel --address 3 --channel 9"),
  };
}

}  // namespace

class TestBatchFile : public QObject {
  Q_OBJECT

 private slots:
  void Encodings_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<BatchEncoding>("encoding");
    QTest::newRow("UTF-8") << "hall-utf8.txt" << BatchEncoding::kFound;
    QTest::newRow("UTF-8 with BOM") << "hall-utf8-bom.txt" << BatchEncoding::kFound;
    QTest::newRow("UTF-16 LE with BOM") << "hall-utf16le-bom.txt" << BatchEncoding::kFound;
    QTest::newRow("UTF-16 BE with BOM") << "hall-utf16be-bom.txt" << BatchEncoding::kFound;
    QTest::newRow("GBK, as Notepad saves ANSI") << "hall-gbk.txt" << BatchEncoding::kFound;
    QTest::newRow("GBK, forced") << "hall-gbk.txt" << BatchEncoding::kGb18030;
    QTest::newRow("UTF-8, forced") << "hall-utf8-bom.txt" << BatchEncoding::kUtf8;
  }
  void Encodings() {
    QFETCH(QString, fixture);
    QFETCH(BatchEncoding, encoding);
    const auto decoded = DecodeBatch(Fixture(fixture), encoding);
    QVERIFY(std::holds_alternative<QList<BatchLine>>(decoded));
    QStringList texts;
    for (const BatchLine& line : std::get<QList<BatchLine>>(decoded)) {
      QCOMPARE(line.number, texts.size() + 1);
      texts << line.text;
    }
    QCOMPARE(texts, Hall());
  }

  void UnreadableFilesNameTheLine_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<BatchEncoding>("encoding");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("no encoding reads it") << "hall-broken.txt" << BatchEncoding::kFound << 2
                                          << "neither UTF-8, UTF-16 nor GB18030 text";
    QTest::newRow("GBK read as UTF-8")
        << "hall-gbk.txt" << BatchEncoding::kUtf8 << 1 << "not UTF-8 text";
  }
  void UnreadableFilesNameTheLine() {
    QFETCH(QString, fixture);
    QFETCH(BatchEncoding, encoding);
    QFETCH(int, line);
    QFETCH(QString, message);
    const auto decoded = DecodeBatch(Fixture(fixture), encoding);
    QVERIFY(std::holds_alternative<BatchError>(decoded));
    QCOMPARE(std::get<BatchError>(decoded).line, line);
    QCOMPARE(std::get<BatchError>(decoded).message, message);
  }

  // UTF-8 exactly as its standard has it: every first and last byte of
  // each length, and what lies just past them.
  void Utf8Limits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    const auto row = [](const char* hex, bool utf8) {
      QTest::newRow(hex) << QByteArray::fromHex(hex) << utf8;
    };
    row("c280", true);       // U+0080
    row("c2b7", true);       // the middle dot of a name
    row("dfbf", true);       // U+07FF
    row("c1bf", false);      // an overlong U+007F
    row("e0a080", true);     // U+0800
    row("e09fbf", false);    // overlong
    row("ed9fbf", true);     // U+D7FF
    row("eda080", false);    // a surrogate
    row("efbfbf", true);     // U+FFFF
    row("f0908080", true);   // U+10000
    row("f08fbfbf", false);  // overlong
    row("f48fbfbf", true);   // U+10FFFF
    row("f4908080", false);  // past U+10FFFF
    row("f5808080", false);
    row("c2", false);  // cut short
    row("e0a0", false);
    row("c2c0", false);  // no continuation byte
    row("e0a0c0", false);
  }
  void Utf8Limits() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(IsUtf8("a" + bytes + "b"), utf8);
  }

  // Half a character cannot be sent in any encoding: its line is named.
  void LoneSurrogatesNameTheLine_data() {
    QTest::addColumn<QByteArray>("utf16le");  // after the byte order mark
    QTest::addColumn<int>("line");
    QTest::newRow("a high one alone") << QByteArray("a\0\n\0\x00\xD8\n\0", 8) << 2;
    QTest::newRow("a low one alone") << QByteArray("\x00\xDC\n\0", 4) << 1;
    QTest::newRow("two high ones") << QByteArray("\x3D\xD8\x3D\xD8\n\0", 6) << 1;
    QTest::newRow("a whole pair") << QByteArray("\x3D\xD8\x00\xDE\n\0", 6) << 0;
  }
  void LoneSurrogatesNameTheLine() {
    QFETCH(QByteArray, utf16le);
    QFETCH(int, line);
    const auto decoded = DecodeBatch("\xFF\xFE" + utf16le, BatchEncoding::kFound);
    if (line == 0) {
      QVERIFY(std::holds_alternative<QList<BatchLine>>(decoded));
      QCOMPARE(std::get<QList<BatchLine>>(decoded).first().text, QString::fromUtf8("😀"));
      return;
    }
    QVERIFY(std::holds_alternative<BatchError>(decoded));
    QCOMPARE(std::get<BatchError>(decoded).line, line);
    QCOMPARE(std::get<BatchError>(decoded).message,
             QStringLiteral("not UTF-16 text: half a character (a lone surrogate)"));
  }

  // A UTF-8 file with one line pasted from a GBK editor is no GB18030 file,
  // though GB18030 reads its bytes: its UTF-8 lines would go out garbled.
  void MixedEncodingsAreRefused() {
    const QByteArray mixed =
        "display --text \xE4\xB8\xAD\xE6\x96\x87\n"  // 中文 in UTF-8
        "channel\n"
        "display --text \xD6\xD0\xCE\xC4\n";  // 中文 in GBK
    const auto found = DecodeBatch(mixed, BatchEncoding::kFound);
    QVERIFY(std::holds_alternative<BatchError>(found));
    QCOMPARE(std::get<BatchError>(found).line, 3);
    QCOMPARE(std::get<BatchError>(found).message,
             QStringLiteral("not UTF-8 text, but line 1 is: the file mixes encodings; save it in "
                            "one, or give --encoding utf-8 or --encoding gb18030"));
    // Told the encoding, it reads the file that way.
    const auto told = DecodeBatch(mixed, BatchEncoding::kGb18030);
    QVERIFY(std::holds_alternative<QList<BatchLine>>(told));
    QCOMPARE(std::get<QList<BatchLine>>(told).last().text,
             QString::fromUtf8("display --text 中文"));
  }

  void AUtf8BomPromisesUtf8() {
    // B8 F6 is GBK's 个, and no UTF-8.
    const auto decoded = DecodeBatch(QByteArray("\xEF\xBB\xBF"
                                                "a\n\xB8\xF6\n"),
                                     BatchEncoding::kFound);
    QVERIFY(std::holds_alternative<BatchError>(decoded));
    QCOMPARE(std::get<BatchError>(decoded).line, 2);
  }

  void Words_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    auto row = [](const char* name, const char* line, QStringList words) {
      QTest::newRow(name) << QString::fromUtf8(line) << words;
    };
    row("white space", " a  b\tc ", {"a", "b", "c"});
    row("'#' in double quotes", "display --text \"No.#3\"", {"display", "--text", "No.#3"});
    row("'#' in single quotes", "display --text 'No.#3'", {"display", "--text", "No.#3"});
    row("'#' inside a word", "display --text No.#3", {"display", "--text", "No.#3"});
    row("comment after a word", "channel # the rest", {"channel"});
    row("comment line", "# channel", {});
    row("escapes", "\"a\\\"b\\\\c\\td\\re\\nf\"", {QStringLiteral("a\"b\\c\td\re\nf")});
    row("single quotes take all", "'C:\\dir \"x\" \\n'", {QStringLiteral("C:\\dir \"x\" \\n")});
    row("parts make one word", "a\"b c\"'d e'", {"ab cd e"});
    row("an empty text", "--text \"\"", {"--text", ""});
  }
  void Words() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    const auto split = SplitWords(line);
    QVERIFY(std::holds_alternative<QStringList>(split));
    QCOMPARE(std::get<QStringList>(split), words);
  }

  void BadQuoting_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("open double quote") << "--text \"ab"
                                       << "a double quote is not closed";
    QTest::newRow("backslash at the end") << "--text \"ab\\"
                                          << "a double quote is not closed";
    QTest::newRow("open single quote") << "--text 'ab"
                                       << "a single quote is not closed";
    QTest::newRow("unknown escape")
        << "--text \"\\q\""
        << "unknown escape \\q in double quotes (single quotes take a text as it is)";
  }
  void BadQuoting() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    const auto split = SplitWords(line);
    QVERIFY(std::holds_alternative<QString>(split));
    QCOMPARE(std::get<QString>(split), message);
  }
};

QTEST_APPLESS_MAIN(TestBatchFile)
#include "tst_batch_file.moc"

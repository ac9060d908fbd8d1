// Names from customers, the service and the page become plain file names: never a path, never a
// device, never a control character, never too long for the file system, and a name that is
// already plain stays as it is.
#include "host/files/file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelaso::files {
namespace {

std::string repeat(std::string_view part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

TEST(PlainFileName, KeepsOnlyAPlainNameOfWhatComesFromOutside) {
  struct Case {
    std::string name;
    std::string plain;
  };
  const std::vector<Case> cases = {
      // Already plain: unchanged, whatever the script.
      {"Invoice.pdf", "Invoice.pdf"},
      {"laporan bulan ini.csv", "laporan bulan ini.csv"},
      {"Résumé 2026 – ñandú.docx", "Résumé 2026 – ñandú.docx"},
      {"フォト😀.jpg", "フォト😀.jpg"},
      {"arsip.tar.gz", "arsip.tar.gz"},
      {"_CON.txt", "_CON.txt"},
      {"CONSOLE.log", "CONSOLE.log"},
      {"COM10", "COM10"},
      // Paths: the last element, on either separator.
      {"Invoice.pdf" + std::string(40, ' ') + "/../.config/autostart/x.desktop", "x.desktop"},
      {"../../etc/passwd", "passwd"},
      {"/etc/shadow", "shadow"},
      {"..\\..\\Windows\\System32\\evil.dll", "evil.dll"},
      {"C:\\Users\\a\\foto.png", "foto.png"},
      {"a/b\\c.png", "c.png"},
      {"folder/", "folder"},
      {"folder\\\\", "folder"},
      {"~/.bashrc", "bashrc"},
      // Dots and blanks at either end go; names of dots only fall back.
      {"..", "file"},
      {"...", "file"},
      {".", "file"},
      {"", "file"},
      {"/", "file"},
      {" . . ", "file"},
      {".hidden", "hidden"},
      {"  laporan.pdf  ", "laporan.pdf"},
      {"catatan.txt...", "catatan.txt"},
      {"a/..", "file"},
      // Controls, direction marks, broken UTF-8 and Windows' refused characters become "_".
      {std::string("a\0b.pdf", 7), "a_b.pdf"},
      {std::string("x.pdf\0/../../.profile", 21), "profile"},
      {"baris\nbaru\r.txt", "baris_baru_.txt"},
      {"tab\there.txt", "tab_here.txt"},
      {"del\x7f.txt", "del_.txt"},
      {"c1\xc2\x85.txt", "c1_.txt"},
      {"Invoice\xe2\x80\xae"
       "fdp.exe",
       "Invoice_fdp.exe"},
      {"\xe2\x81\xa6x\xe2\x81\xa9.png", "_x_.png"},
      {"bad\xff\xfe.jpg", "bad__.jpg"},
      {"overlong\xc0\xaf.jpg", "overlong__.jpg"},
      {"surrogate\xed\xa0\x80.jpg", "surrogate___.jpg"},
      {"cut\xe2\x82", "cut__"},
      {"a<b>c:d\"e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
      {"file.txt:Zone.Identifier", "file.txt_Zone.Identifier"},
      // Devices on Windows, in any case, with any extension.
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Nul.tar.gz", "_Nul.tar.gz"},
      {"aux", "_aux"},
      {"PRN .pdf", "_PRN .pdf"},
      {"COM1", "_COM1"},
      {"lpt9.log", "_lpt9.log"},
      {"COM\xc2\xb9.txt", "_COM\xc2\xb9.txt"},
      {"CONOUT$", "_CONOUT$"},
      {"dir/NUL", "_NUL"},
      {"NUL.", "_NUL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plainFileName(c.name), c.plain) << '"' << c.name << '"';
  }
}

TEST(PlainFileName, CutsLongNamesBetweenCharactersAndKeepsTheExtension) {
  struct Case {
    std::string name;
    std::string plain;
  };
  const std::string a196 = std::string(196, 'a');
  const std::vector<Case> cases = {
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a')},
      {std::string(300, 'a') + ".pdf", a196 + ".pdf"},
      // "é" is two bytes: a cut never halves it.
      {repeat("é", 150) + ".pdf", repeat("é", 98) + ".pdf"},
      {repeat("😀", 60), repeat("😀", 50)},
      {"x" + repeat("😀", 60) + ".jpg", "x" + repeat("😀", 48) + ".jpg"},
      // An extension too long to keep is cut like the rest.
      {"a." + std::string(300, 'b'), "a." + std::string(198, 'b')},
      // What the cut leaves at the end is tidied like any other end.
      {std::string(190, 'a') + std::string(100, ' ') + "b.pdf", std::string(190, 'a') + ".pdf"},
      {std::string(199, 'a') + "." + std::string(100, 'b'), std::string(199, 'a')},
      // A cut that leaves a device name still gets its "_".
      {"CON" + std::string(300, ' ') + "x.pdf", "_CON.pdf"},
  };
  for (const Case& c : cases) {
    const std::string plain = plainFileName(c.name);
    EXPECT_EQ(plain, c.plain) << c.name.substr(0, 40) << "…";
    EXPECT_LE(plain.size(), kMaxFileNameBytes);
  }
}

TEST(PlainFileName, FallsBackToAPlainFallback) {
  EXPECT_EQ(plainFileName("..", "dokumen"), "dokumen");
  EXPECT_EQ(plainFileName("", "../../dokumen.pdf"), "dokumen.pdf");
  EXPECT_EQ(plainFileName("/", ".."), "file");
  EXPECT_EQ(plainFileName("foto.jpg", "dokumen"), "foto.jpg");
}

}  // namespace
}  // namespace pelaso::files

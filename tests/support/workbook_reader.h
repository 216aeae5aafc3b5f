// An .xlsx workbook read back as a spreadsheet reads it: its parts unzipped by
// the unzip program and parsed by libxml2. For the tests of the export.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testing_workbook {

// One part of a zip file, by the unzip program; empty where there is none
// (a workbook of inline strings has no shared strings).
inline std::string UnzipPart(const std::filesystem::path& zip, const std::string& part) {
  const std::string command =
      std::string(UNZIP_PROGRAM) + " -p '" + zip.string() + "' '" + part + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// An XML part with the spreadsheet namespace as "m".
class XmlPart {
 public:
  explicit XmlPart(const std::string& xml)
      : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                           XML_PARSE_NONET),
             xmlFreeDoc),
        context_(doc_ ? xmlXPathNewContext(doc_.get()) : nullptr, xmlXPathFreeContext) {
    if (context_) {
      xmlXPathRegisterNs(context_.get(), BAD_CAST "m",
                         BAD_CAST "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    }
  }
  bool ok() const { return context_ != nullptr; }

  // The text content of each node the path selects, relative to `node`.
  std::vector<std::string> Texts(const char* path, xmlNodePtr node = nullptr) const {
    std::vector<std::string> texts;
    for (xmlNodePtr n : Nodes(path, node)) {
      xmlChar* content = xmlNodeGetContent(n);
      texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
      xmlFree(content);
    }
    return texts;
  }

  std::vector<xmlNodePtr> Nodes(const char* path, xmlNodePtr node = nullptr) const {
    std::vector<xmlNodePtr> nodes;
    if (!ok()) return nodes;  // a part that is missing or not XML holds nothing
    context_->node = node ? node : xmlDocGetRootElement(doc_.get());
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path, context_.get());
    if (result && result->nodesetval) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        nodes.push_back(result->nodesetval->nodeTab[i]);
      }
    }
    xmlXPathFreeObject(result);
    return nodes;
  }

 private:
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc_;
  std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context_;
};

inline std::string Attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  std::string s = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return s;
}

// A cell as a spreadsheet reads it: a text, or a number with its number format.
struct Cell {
  std::string text;    // shared or inline string
  std::string number;  // the stored number, as written
  std::string format;  // the number format's code, for numbers
  bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cell& c) {
  return o << "{text \"" << c.text << "\", number " << c.number << ", format \"" << c.format
           << "\"}";
}

inline Cell Text(std::string t) {
  return {std::move(t), "", ""};
}
inline Cell Number(std::string n, std::string format = "") {
  return {"", std::move(n), std::move(format)};
}

// A workbook's sheets by name, each a map of cell references ("A1") to cells.
struct Workbook {
  std::map<std::string, std::map<std::string, Cell>> sheets;
  std::map<std::string, std::string> frozenTopLeft;  // sheet -> the pane's top left cell
};

inline Workbook ReadWorkbook(const std::filesystem::path& file) {
  Workbook book;
  const XmlPart shared(UnzipPart(file, "xl/sharedStrings.xml"));
  const std::vector<std::string> strings = shared.Texts("/m:sst/m:si");

  // Number formats: built-in 0 is General; custom ones are listed.
  const XmlPart styles(UnzipPart(file, "xl/styles.xml"));
  std::map<std::string, std::string> formatCodes;
  for (xmlNodePtr n : styles.Nodes("/m:styleSheet/m:numFmts/m:numFmt")) {
    formatCodes[Attribute(n, "numFmtId")] = Attribute(n, "formatCode");
  }
  std::vector<std::string> styleFormats;
  for (xmlNodePtr n : styles.Nodes("/m:styleSheet/m:cellXfs/m:xf")) {
    styleFormats.push_back(formatCodes[Attribute(n, "numFmtId")]);
  }

  const XmlPart workbook(UnzipPart(file, "xl/workbook.xml"));
  int index = 1;
  for (xmlNodePtr sheetNode : workbook.Nodes("/m:workbook/m:sheets/m:sheet")) {
    const std::string name = Attribute(sheetNode, "name");
    const XmlPart sheet(
        UnzipPart(file, "xl/worksheets/sheet" + std::to_string(index++) + ".xml"));
    std::map<std::string, Cell>& cells = book.sheets[name];
    for (xmlNodePtr c : sheet.Nodes("/m:worksheet/m:sheetData/m:row/m:c")) {
      const std::string type = Attribute(c, "t");
      const std::vector<std::string> value = sheet.Texts("m:v", c);
      Cell cell;
      if (type == "s") {
        cell.text = strings.at(std::stoul(value.at(0)));
      } else if (type == "inlineStr") {
        cell.text = sheet.Texts("m:is", c).at(0);
      } else if (!value.empty()) {
        cell.number = value[0];
        const std::string style = Attribute(c, "s");
        if (!style.empty()) cell.format = styleFormats.at(std::stoul(style));
      }
      cells[Attribute(c, "r")] = cell;
    }
    for (xmlNodePtr pane : sheet.Nodes("/m:worksheet/m:sheetViews/m:sheetView/m:pane")) {
      if (Attribute(pane, "state") == "frozen") {
        book.frozenTopLeft[name] = Attribute(pane, "topLeftCell");
      }
    }
  }
  return book;
}

// The cells of a sheet by row, in order, each row's cells by column ("A").
inline std::vector<std::map<std::string, Cell>> RowsOf(const std::map<std::string, Cell>& cells) {
  std::map<int, std::map<std::string, Cell>> rows;
  for (const auto& [reference, cell] : cells) {
    size_t digits = reference.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(reference[digits - 1]))) --digits;
    rows[std::stoi(reference.substr(digits))][reference.substr(0, digits)] = cell;
  }
  std::vector<std::map<std::string, Cell>> ordered;
  for (auto& [number, row] : rows) ordered.push_back(std::move(row));
  return ordered;
}

}  // namespace testing_workbook

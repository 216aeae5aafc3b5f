// An .xlsx workbook read back as a spreadsheet reads it: unzip and libxml2.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_app {

// One part of a zip file, by the unzip program.
inline std::string UnzipPart(const std::string& zip, const std::string& part) {
  const std::string command = std::string(UNZIP_PROGRAM) + " -p '" + zip + "' '" + part + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// An XML part of the workbook, with the spreadsheet namespace as "m".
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

  std::vector<xmlNodePtr> Nodes(const char* path, xmlNodePtr node = nullptr) const {
    std::vector<xmlNodePtr> nodes;
    if (!context_) return nodes;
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

  std::vector<std::string> Texts(const char* path, xmlNodePtr node = nullptr) const {
    std::vector<std::string> texts;
    for (xmlNodePtr n : Nodes(path, node)) {
      xmlChar* content = xmlNodeGetContent(n);
      texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
      xmlFree(content);
    }
    return texts;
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

// A cell: a text, or a number as written.
struct Cell {
  std::string text;
  std::string number;
};

// The sheets by name; each sheet's rows in order, each row its cells by
// column letter ("A").
using Sheet = std::vector<std::map<std::string, Cell>>;
inline std::map<std::string, Sheet> ReadWorkbook(const std::string& file) {
  std::map<std::string, Sheet> book;
  const XmlPart shared(UnzipPart(file, "xl/sharedStrings.xml"));
  const std::vector<std::string> strings = shared.Texts("/m:sst/m:si");
  const XmlPart workbook(UnzipPart(file, "xl/workbook.xml"));
  int index = 1;
  for (xmlNodePtr sheetNode : workbook.Nodes("/m:workbook/m:sheets/m:sheet")) {
    const XmlPart sheet(UnzipPart(file, "xl/worksheets/sheet" + std::to_string(index++) + ".xml"));
    Sheet& rows = book[Attribute(sheetNode, "name")];
    for (xmlNodePtr row : sheet.Nodes("/m:worksheet/m:sheetData/m:row")) {
      std::map<std::string, Cell>& cells = rows.emplace_back();
      for (xmlNodePtr c : sheet.Nodes("m:c", row)) {
        std::string column = Attribute(c, "r");
        while (!column.empty() && std::isdigit(static_cast<unsigned char>(column.back()))) {
          column.pop_back();
        }
        const std::vector<std::string> value = sheet.Texts("m:v", c);
        const std::string type = Attribute(c, "t");
        Cell cell;
        if (type == "s" && !value.empty()) {
          cell.text = strings.at(std::stoul(value[0]));
        } else if (type == "inlineStr") {
          cell.text = sheet.Texts("m:is", c).at(0);
        } else if (!value.empty()) {
          cell.number = value[0];
        }
        cells[column] = cell;
      }
    }
  }
  return book;
}

}  // namespace testing_app

// The workbook's style records: fonts, fills, borders, number formats and
// cell formats, each written once however many cells share it.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/xlsx/style.h"
#include "core/xlsx/style_pool.h"

namespace tb::xlsx {

class StyleTable {
 public:
  explicit StyleTable(Font defaultFont);

  // The cell-format index for a style; equal styles share one index.
  int indexOf(const Style& style);
  // The same for a style of a pool, each pool style converted once.
  int indexOf(const StylePool& pool, uint32_t id);

  // xl/styles.xml with every record handed out so far.
  std::string stylesXml() const;

  // Single record writers, public so their exact text can be checked.
  static std::string fontXml(const Font& font, const Font& defaults);
  static std::string fillXml(const std::string& argb);
  static std::string borderXml(const Border& border);
  static std::string alignmentXml(const Alignment& a);

 private:
  static int intern(std::unordered_map<std::string, int>& index, std::vector<std::string>& list, std::string xml);
  int numFmtId(const std::string& code);
  int fullIndexOf(const Style& style);

  Font defaultFont_;
  std::vector<std::string> fonts_, fills_, borders_, xfs_;
  std::unordered_map<std::string, int> fontIndex_, fillIndex_, borderIndex_, xfIndex_;
  std::vector<std::pair<int, std::string>> numFmts_;
  std::unordered_map<std::string, int> numFmtIndex_;
  // Style fields packed into one key → cell-format index, so repeated styles skip the XML.
  std::unordered_map<std::string, int> quick_;
  std::string keyBuffer_;
  // Cell-format index by pool style id (-1: not yet asked), per pool.
  std::unordered_map<const StylePool*, std::vector<int>> pooled_;
  const StylePool* lastPool_ = nullptr;
  std::vector<int>* lastPooled_ = nullptr;
};

}  // namespace tb::xlsx

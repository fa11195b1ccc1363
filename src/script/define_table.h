// define_table.h -- names a script defines: values for expressions, or picture and music flags
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vizido {

class DefineTable {
 public:
  static constexpr size_t kCapacity = 1000;

  // Replaces the value of a known name or appends a new one. False whenever the
  // table already holds its capacity, even for a known name, as scripts expect.
  bool Add(std::string_view name, std::string_view value);
  // The value of the first entry whose name matches byte for byte.
  std::optional<std::string_view> Find(std::string_view name) const;
  size_t Count() const { return m_entries.size(); }

 private:
  struct Entry {
    std::string name;
    std::string value;
  };
  std::vector<Entry> m_entries;
};

}  // namespace vizido

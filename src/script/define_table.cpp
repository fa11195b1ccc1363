// define_table.cpp -- a linear table of name/value pairs
#include "script/define_table.h"

namespace vizido {

bool DefineTable::Add(std::string_view name, std::string_view value) {
  if (m_entries.size() >= kCapacity) return false;
  // Names stay unique: a known name is updated in place and the table does not grow.
  for (Entry& entry : m_entries) {
    if (entry.name == name) {
      entry.value = value;
      return true;
    }
  }
  m_entries.push_back({std::string(name), std::string(value)});
  return true;
}

std::optional<std::string_view> DefineTable::Find(std::string_view name) const {
  for (const Entry& entry : m_entries)
    if (entry.name == name) return std::string_view(entry.value);
  return std::nullopt;
}

}  // namespace vizido

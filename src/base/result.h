// result.h -- a small value-or-error result for parsers and loaders
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vizido {

struct Error {
  std::string message;
};

template <typename T>
class Result {
 public:
  Result(T value) : m_value(std::move(value)) {}
  Result(Error error) : m_value(std::move(error)) {}

  bool Ok() const { return std::holds_alternative<T>(m_value); }
  explicit operator bool() const { return Ok(); }
  T& Value() { return std::get<T>(m_value); }
  const T& Value() const { return std::get<T>(m_value); }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  const std::string& ErrorMessage() const { return std::get<Error>(m_value).message; }

 private:
  std::variant<T, Error> m_value;
};

}  // namespace vizido

// Hands a failed result's error on from a function whose result type may differ,
// in one word: VIZIDO_TRY(ReadHeader(bytes)); the expression is evaluated once.
#define VIZIDO_TRY(expression)                                       \
  do {                                                               \
    if (auto&& vizido_try_result = (expression); !vizido_try_result) \
      return ::vizido::Error{vizido_try_result.ErrorMessage()};      \
  } while (false)

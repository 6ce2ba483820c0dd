#pragma once
// A callable program: its storage is the object, its entry is call().

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace mrv {

class Runtime;

// One parameter item, passed by reference: a span of bytes of a fixed size.
using Item = std::span<char>;
using Items = std::span<const Item>;

// What a program declares of one item. An item marked atLeast may be longer than size
// (a key area that carries a key longer than the area the list names).
struct ParamSpec {
  std::string_view name;
  std::size_t size;
  bool atLeast = false;
};
using Signature = std::span<const ParamSpec>;

class Program {
 public:
  virtual ~Program() = default;
  // The parameter list the program accepts; the runtime refuses any call that does not fit.
  virtual Signature signature() const = 0;
  // Runs one call; the result is the program's return code.
  virtual int call(Runtime& rt, Items items) = 0;
};

using ProgramFactory = std::unique_ptr<Program> (*)();

template <class P>
std::unique_ptr<Program> makeProgram() {
  return std::make_unique<P>();
}

}  // namespace mrv

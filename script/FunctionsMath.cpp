// The arithmetic functions: integers (SUM to PRED), random numbers, and floating point (FADD to
// FORMAT). A number that cannot be read is error 25; a result that does not exist (division by
// zero, overflow, an argument outside the function's domain) is error 26, never a trap or an
// infinite or undefined value.
#include <cmath>
#include <optional>

#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

enum class TIntOp { Sum, Diff, Prod, Div, Mod, Succ, Pred };

// Reads the operands of an integer function and computes it in 32 bits with every fault caught.
std::string IntegerArithmetic(TIntOp op) {
  const bool unary = op == TIntOp::Succ || op == TIntOp::Pred;
  const int a = IntegerArgument();
  const int b = unary ? 0 : IntegerArgument();
  bool bad = a == kBadInteger || b == kBadInteger;
  int result = 0;
  bool fault = false;
  switch (op) {
    case TIntOp::Sum:
      fault = __builtin_add_overflow(a, b, &result);
      // Every further argument up to ")" is added as well.
      while (MoreArguments()) {
        const int c = IntegerArgument();
        bad |= c == kBadInteger;
        fault |= __builtin_add_overflow(result, c, &result);
      }
      break;
    case TIntOp::Diff:
      fault = __builtin_sub_overflow(a, b, &result);
      break;
    case TIntOp::Prod:
      fault = __builtin_mul_overflow(a, b, &result);
      break;
    case TIntOp::Div:
    case TIntOp::Mod:
      // The minimum divided by -1 does not fit, and the processor traps on it for both.
      fault = b == 0 || (a == INT32_MIN && b == -1);
      if (!fault) result = op == TIntOp::Div ? a / b : a % b;
      break;
    case TIntOp::Succ:
      fault = __builtin_add_overflow(a, 1, &result);
      break;
    case TIntOp::Pred:
      fault = __builtin_sub_overflow(a, 1, &result);
      break;
  }
  if (bad) {
    ScriptError(25);
    return {};
  }
  if (fault) {
    ScriptError(26);
    return {};
  }
  return IntToVarText(result);
}

// Reads a number argument; one that does not convert clears the OK flag and is error 25.
std::optional<double> NumberArgument() {
  const std::optional<double> value = TextToFloat(NextArgument());
  if (!value) {
    Engine.OkFlag = false;
    ScriptError(25);
  }
  return value;
}

// The text of a floating-point result, or error 26 when there is no finite result.
std::string FloatResult(double value) {
  if (!std::isfinite(value)) {
    ScriptError(26);
    return {};
  }
  return FloatToText(value);
}

std::string Binary(double (*op)(double, double)) {
  const std::optional<double> a = NumberArgument();
  const std::optional<double> b = NumberArgument();
  if (!a || !b) return {};
  return FloatResult(op(*a, *b));
}

std::string Unary(double (*op)(double)) {
  const std::optional<double> a = NumberArgument();
  if (!a) return {};
  return FloatResult(op(*a));
}

// Width and precision of FORMAT: digits, optionally a point and more digits. Only the precision
// matters, as the result is trimmed of the padding a width adds. Nothing for any other text.
std::optional<int> FormatPrecision(const std::string& pattern) {
  constexpr int kMaxPrecision = 1000;
  size_t i = 0;
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
  if (i == pattern.size()) return 6;
  if (pattern[i] != '.') return std::nullopt;
  long precision = 0;
  for (++i; i < pattern.size(); ++i) {
    if (pattern[i] < '0' || pattern[i] > '9') return std::nullopt;
    precision = precision * 10 + (pattern[i] - '0');
    if (precision > kMaxPrecision) return std::nullopt;
  }
  return static_cast<int>(precision);
}

}  // namespace

std::string FnSum() {
  return IntegerArithmetic(TIntOp::Sum);
}
std::string FnDiff() {
  return IntegerArithmetic(TIntOp::Diff);
}
std::string FnProd() {
  return IntegerArithmetic(TIntOp::Prod);
}
std::string FnDiv() {
  return IntegerArithmetic(TIntOp::Div);
}
std::string FnMod() {
  return IntegerArithmetic(TIntOp::Mod);
}
std::string FnSucc() {
  return IntegerArithmetic(TIntOp::Succ);
}
std::string FnPred() {
  return IntegerArithmetic(TIntOp::Pred);
}

std::string FnRandom() {
  const int a = IntegerArgument();
  std::string bText;
  const int b = IntegerArgument(&bText);
  if (a == kBadInteger) {
    ScriptError(11);
    return {};
  }
  // An empty range (a bound of 0 or less, or b not above a) still takes one draw and gives the
  // lower end: 0 with one bound, a with two.
  if (bText.empty() || b == kBadInteger)
    return IntToVarText(Engine.Random.Next(a > 0 ? static_cast<uint32_t>(a) : 0));
  const long long range = static_cast<long long>(b) - a;
  return IntToVarText(
      a + static_cast<long long>(Engine.Random.Next(range > 0 ? static_cast<uint32_t>(range) : 0)));
}

std::string FnFadd() {
  return Binary([](double a, double b) { return a + b; });
}
std::string FnFsub() {
  return Binary([](double a, double b) { return a - b; });
}
std::string FnFmul() {
  return Binary([](double a, double b) { return a * b; });
}
std::string FnFdiv() {
  return Binary([](double a, double b) { return b == 0 ? NAN : a / b; });
}
std::string FnFln() {
  return Unary([](double a) { return a > 0 ? std::log(a) : NAN; });
}
std::string FnFexp() {
  return Unary([](double a) { return std::exp(a); });
}
std::string FnFsqt() {
  return Unary([](double a) { return a >= 0 ? std::sqrt(a) : NAN; });
}
std::string FnFsin() {
  return Unary([](double a) { return std::sin(a); });
}
std::string FnFcos() {
  return Unary([](double a) { return std::cos(a); });
}
std::string FnFatn() {
  return Unary([](double a) { return std::atan(a); });
}

std::string FnFormat() {
  const std::optional<double> value = NumberArgument();
  const std::string pattern = NextArgument();
  if (!value) return {};
  // The width and precision are read here and never reach a format string.
  const std::optional<int> precision = FormatPrecision(pattern);
  if (!precision) {
    Engine.OkFlag = false;
    ScriptError(25);
    return {};
  }
  return FixedToText(*value, *precision);
}

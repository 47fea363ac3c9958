// The tokenizer's descriptors: one record per language family, with its
// word lists in their defining order.

#include <array>
#include <string_view>

#include "fendrix_widget_text_editor_core/sintaxis.hpp"

namespace fendrix_widget_text_editor_core::sintaxis {

namespace {

// Holds the constant data that steers the tokenizer: word lists and line-comment markers first,
// then one Descriptor per language family that ties them to quotes, extra word characters and
// switches. tokenizar cuts a word using extra_inicio and extra_cuerpo, then looks it up whole, so
// a listed word containing punctuation depends on those fields. Lists are tried as keywords,
// types, constants, and only then do the parenthesis and capital-letter rules apply. Array sizes
// are written by hand: an extra word fails to compile, while a shortfall leaves empty entries that
// match nothing.
constexpr std::array<std::string_view, 47> kJS_palabras = {
    "as", "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default",
    "delete", "do", "else", "enum", "export", "extends", "finally", "for", "function", "from", "if",
    "implements", "import", "in", "instanceof", "interface", "let", "new", "of", "private", "protected",
    "public", "readonly", "return", "static", "super", "switch", "this", "throw", "try", "type", "typeof",
    "var", "void", "while", "yield"};
// Listing capitalised names matters even with the capital rule on: in new Map() the list makes Map
// a Type, whereas an unlisted name before a parenthesis becomes a Function.
constexpr std::array<std::string_view, 17> kJS_tipos = {
    "any", "bigint", "boolean", "never", "number", "object", "string", "symbol", "unknown", "Array",
    "Promise", "Map", "Set", "Date", "RegExp", "JSON", "Math"};
// NaN and Infinity must be listed, or the capital rule would colour them as types.
constexpr std::array<std::string_view, 6> kJS_constantes = {
    "true", "false", "null", "undefined", "NaN", "Infinity"};
// A matching marker turns the rest of the line into one comment span.
constexpr std::array<std::string_view, 1> kJS_lineas = {"//"};
constexpr std::array<std::string_view, 25> kGO_palabras = {
    "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough", "for", "func",
    "go", "goto", "if", "import", "interface", "map", "package", "range", "return", "select", "struct",
    "switch", "type", "var"};
// Words are compared whole, so int does not cover int8 or int16 and every width needs its own
// entry.
constexpr std::array<std::string_view, 21> kGO_tipos = {
    "bool", "byte", "complex64", "complex128", "error", "float32", "float64", "int", "int8", "int16", "int32",
    "int64", "rune", "string", "uint", "uint8", "uint16", "uint32", "uint64", "uintptr", "any"};
constexpr std::array<std::string_view, 4> kGO_constantes = {
    "true", "false", "nil", "iota"};
constexpr std::array<std::string_view, 1> kGO_lineas = {"//"};
// sizeof, if, for and while are often followed by a parenthesis; being listed keeps them keywords
// instead of functions.
constexpr std::array<std::string_view, 43> kC_palabras = {
    "auto", "break", "case", "catch", "class", "const", "constexpr", "continue", "default", "delete", "do",
    "else", "enum", "explicit", "extern", "for", "friend", "goto", "if", "inline", "namespace", "new",
    "operator", "private", "protected", "public", "register", "return", "sizeof", "static", "struct",
    "switch", "template", "this", "throw", "try", "typedef", "typename", "union", "using", "virtual",
    "volatile", "while"};
// The C record has the capital rule off, so a type name missing here stays an Identifier.
constexpr std::array<std::string_view, 20> kC_tipos = {
    "bool", "char", "double", "float", "int", "long", "short", "signed", "size_t", "unsigned", "void",
    "wchar_t", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t"};
// Matching is case-sensitive for C, so NULL is a constant and null is an ordinary word.
constexpr std::array<std::string_view, 4> kC_constantes = {
    "true", "false", "NULL", "nullptr"};
constexpr std::array<std::string_view, 1> kC_lineas = {"//"};
// One list for Java and Kotlin: fun, val and when sit beside instanceof and throws, so words of
// either language are coloured in both.
constexpr std::array<std::string_view, 52> kJAVA_palabras = {
    "abstract", "as", "break", "case", "catch", "class", "companion", "const", "continue", "data", "default",
    "do", "else", "enum", "extends", "final", "finally", "for", "fun", "if", "implements", "import", "in",
    "instanceof", "interface", "internal", "is", "lateinit", "native", "new", "object", "open", "override",
    "package", "private", "protected", "public", "return", "sealed", "static", "super", "suspend", "switch",
    "synchronized", "this", "throw", "throws", "try", "val", "var", "when", "while"};
constexpr std::array<std::string_view, 23> kJAVA_tipos = {
    "boolean", "byte", "char", "double", "float", "int", "long", "short", "void", "Boolean", "Byte", "Char",
    "Double", "Float", "Int", "Long", "Short", "String", "Unit", "Any", "List", "Map", "Set"};
// this is also in the keyword list, which is searched first, so it comes out as Keyword; it is
// found only here.
constexpr std::array<std::string_view, 5> kJAVA_constantes = {
    "true", "false", "null", "this", "it"};
constexpr std::array<std::string_view, 1> kJAVA_lineas = {"//"};
// defined? can match only because the Ruby record allows ? inside a word.
constexpr std::array<std::string_view, 34> kRUBY_palabras = {
    "alias", "and", "begin", "break", "case", "class", "def", "defined?", "do", "else", "elsif", "end",
    "ensure", "for", "if", "in", "module", "next", "not", "or", "redo", "require", "require_relative",
    "rescue", "retry", "return", "self", "super", "then", "unless", "until", "when", "while", "yield"};
// Conversion calls such as Integer("3") stay Type because the list is consulted before the
// parenthesis rule.
constexpr std::array<std::string_view, 8> kRUBY_tipos = {
    "Array", "Hash", "String", "Symbol", "Integer", "Float", "Struct", "Range"};
constexpr std::array<std::string_view, 4> kRUBY_constantes = {
    "true", "false", "nil", "__FILE__"};
constexpr std::array<std::string_view, 1> kRUBY_lineas = {"#"};
constexpr std::array<std::string_view, 54> kPHP_palabras = {
    "abstract", "and", "as", "break", "case", "catch", "class", "const", "continue", "declare", "default",
    "do", "echo", "else", "elseif", "empty", "endif", "enum", "extends", "final", "finally", "fn", "for",
    "foreach", "function", "global", "if", "implements", "include", "instanceof", "interface", "isset",
    "list", "match", "namespace", "new", "or", "print", "private", "protected", "public", "readonly",
    "require", "return", "static", "switch", "throw", "trait", "try", "unset", "use", "var", "while",
    "yield"};
constexpr std::array<std::string_view, 10> kPHP_tipos = {
    "array", "bool", "callable", "float", "int", "iterable", "mixed", "object", "string", "void"};
// Both spellings of true, false and null are listed because PHP words are matched case-sensitively
// here. $this includes its dollar sign, which the record lets start a word.
constexpr std::array<std::string_view, 7> kPHP_constantes = {
    "true", "false", "null", "TRUE", "FALSE", "NULL", "$this"};
// Either marker ends the scan of the line; their order does not matter because the test asks only
// whether one of them matches.
constexpr std::array<std::string_view, 2> kPHP_lineas = {"//", "#"};
constexpr std::array<std::string_view, 45> kSWIFT_palabras = {
    "as", "associatedtype", "break", "case", "catch", "class", "continue", "default", "defer", "deinit", "do",
    "else", "enum", "extension", "fallthrough", "for", "func", "guard", "if", "import", "in", "init", "inout",
    "internal", "is", "let", "open", "operator", "private", "protocol", "public", "repeat", "return", "self",
    "static", "struct", "subscript", "switch", "throw", "throws", "try", "typealias", "var", "where",
    "while"};
constexpr std::array<std::string_view, 11> kSWIFT_tipos = {
    "Any", "Bool", "Character", "Double", "Float", "Int", "String", "Array", "Dictionary", "Set", "Optional"};
constexpr std::array<std::string_view, 3> kSWIFT_constantes = {
    "true", "false", "nil"};
constexpr std::array<std::string_view, 1> kSWIFT_lineas = {"//"};
constexpr std::array<std::string_view, 19> kLUA_palabras = {
    "and", "break", "do", "else", "elseif", "end", "for", "function", "goto", "if", "in", "local", "not",
    "or", "repeat", "return", "then", "until", "while"};
// function also appears among the keywords and is coloured as one; the other names here colour
// library tables such as string in string.format.
constexpr std::array<std::string_view, 7> kLUA_tipos = {
    "string", "table", "number", "boolean", "function", "thread", "userdata"};
constexpr std::array<std::string_view, 4> kLUA_constantes = {
    "true", "false", "nil", "self"};
constexpr std::array<std::string_view, 1> kLUA_lineas = {"--"};
constexpr std::array<std::string_view, 33> kZIG_palabras = {
    "align", "and", "asm", "break", "catch", "comptime", "const", "continue", "defer", "else", "enum",
    "errdefer", "error", "export", "extern", "fn", "for", "if", "inline", "or", "orelse", "packed", "pub",
    "return", "struct", "switch", "test", "try", "union", "unreachable", "usingnamespace", "var", "while"};
// These names are lower case, so the capital rule cannot find them and each must be listed.
constexpr std::array<std::string_view, 21> kZIG_tipos = {
    "anyerror", "anytype", "bool", "c_int", "comptime_int", "f16", "f32", "f64", "i8", "i16", "i32", "i64",
    "isize", "type", "u8", "u16", "u32", "u64", "usize", "void", "noreturn"};
constexpr std::array<std::string_view, 4> kZIG_constantes = {
    "true", "false", "null", "undefined"};
constexpr std::array<std::string_view, 1> kZIG_lineas = {"//"};
constexpr std::array<std::string_view, 22> kHASKELL_palabras = {
    "case", "class", "data", "default", "deriving", "do", "else", "foreign", "if", "import", "in", "infix",
    "infixl", "infixr", "instance", "let", "module", "newtype", "of", "then", "type", "where"};
constexpr std::array<std::string_view, 10> kHASKELL_tipos = {
    "Bool", "Char", "Double", "Float", "Int", "Integer", "IO", "Maybe", "String", "Either"};
// Constructors start with a capital, so without this list they would fall to the capital rule and
// look like types. Just (x) also stays Constant despite the parenthesis.
constexpr std::array<std::string_view, 4> kHASKELL_constantes = {
    "True", "False", "Nothing", "Just"};
constexpr std::array<std::string_view, 1> kHASKELL_lineas = {"--"};
constexpr std::array<std::string_view, 26> kSHELL_palabras = {
    "case", "do", "done", "elif", "else", "esac", "exit", "export", "fi", "for", "function", "if", "in",
    "local", "read", "readonly", "return", "select", "set", "shift", "source", "then", "trap", "unset",
    "until", "while"};
// Holds common commands, not types: the Type class serves to give grep or sed a colour different
// from shell keywords.
constexpr std::array<std::string_view, 24> kSHELL_tipos = {
    "awk", "cat", "cd", "chmod", "cp", "curl", "cut", "echo", "find", "grep", "head", "ls", "mkdir", "mv",
    "printf", "rm", "sed", "sort", "tail", "test", "tr", "uniq", "wc", "xargs"};
constexpr std::array<std::string_view, 2> kSHELL_constantes = {
    "true", "false"};
constexpr std::array<std::string_view, 1> kSHELL_lineas = {"#"};
// Entries are lower case but match any ASCII case, since the SQL record sets sin_mayusculas.
constexpr std::array<std::string_view, 64> kSQL_palabras = {
    "add", "all", "alter", "and", "as", "asc", "begin", "between", "by", "case", "commit", "constraint",
    "create", "cross", "delete", "desc", "distinct", "drop", "else", "end", "exists", "foreign", "from",
    "full", "group", "having", "if", "in", "index", "inner", "insert", "into", "is", "join", "key", "left",
    "like", "limit", "not", "null", "offset", "on", "or", "order", "outer", "primary", "references",
    "returning", "right", "rollback", "select", "set", "table", "then", "transaction", "union", "unique",
    "update", "using", "values", "view", "when", "where", "with"};
// varchar(20) and decimal(10, 2) keep the Type class because lists are tried before the
// parenthesis rule.
constexpr std::array<std::string_view, 22> kSQL_tipos = {
    "bigint", "blob", "boolean", "bytea", "char", "date", "decimal", "double", "float", "int", "integer",
    "json", "jsonb", "numeric", "real", "serial", "smallint", "text", "time", "timestamp", "uuid", "varchar"};
// null is in the keyword list too and takes Keyword from there; true and false come from this
// list.
constexpr std::array<std::string_view, 3> kSQL_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 1> kSQL_lineas = {"--"};
constexpr std::array<std::string_view, 21> kRHAI_palabras = {
    "break", "const", "continue", "do", "else", "export", "fn", "for", "if", "import", "in", "let", "loop",
    "private", "return", "switch", "this", "throw", "try", "catch", "while"};
constexpr std::array<std::string_view, 8> kRHAI_tipos = {
    "bool", "char", "float", "int", "string", "array", "map", "timestamp"};
constexpr std::array<std::string_view, 3> kRHAI_constantes = {
    "true", "false", "()"};
constexpr std::array<std::string_view, 1> kRHAI_lineas = {"//"};
// Includes words such as get, set, when and partial, which are matched by spelling alone; the
// tokenizer does not look at where they stand.
constexpr std::array<std::string_view, 69> kCSHARP_palabras = {
    "abstract", "as", "async", "await", "base", "break", "case", "catch", "checked", "class", "const",
    "continue", "default", "delegate", "do", "else", "enum", "event", "explicit", "extern", "finally",
    "fixed", "for", "foreach", "get", "goto", "if", "implicit", "in", "interface", "internal", "is", "lock",
    "namespace", "new", "operator", "out", "override", "params", "partial", "private", "protected", "public",
    "readonly", "record", "ref", "return", "sealed", "set", "sizeof", "stackalloc", "static", "struct",
    "switch", "this", "throw", "try", "typeof", "unchecked", "unsafe", "using", "var", "virtual", "void",
    "volatile", "when", "where", "while", "yield"};
constexpr std::array<std::string_view, 18> kCSHARP_tipos = {
    "bool", "byte", "char", "decimal", "double", "float", "int", "long", "object", "sbyte", "short", "string",
    "uint", "ulong", "ushort", "nint", "nuint", "dynamic"};
// value is coloured wherever the word appears, not just inside a property setter.
constexpr std::array<std::string_view, 4> kCSHARP_constantes = {
    "true", "false", "null", "value"};
constexpr std::array<std::string_view, 1> kCSHARP_lineas = {"//"};
constexpr std::array<std::string_view, 43> kSCALA_palabras = {
    "abstract", "case", "catch", "class", "def", "do", "else", "extends", "final", "finally", "for",
    "forSome", "given", "if", "implicit", "import", "lazy", "match", "new", "object", "override", "package",
    "private", "protected", "return", "sealed", "super", "then", "this", "throw", "trait", "try", "type",
    "using", "val", "var", "while", "with", "yield", "enum", "export", "inline", "opaque"};
constexpr std::array<std::string_view, 20> kSCALA_tipos = {
    "Boolean", "Byte", "Char", "Double", "Float", "Int", "Long", "Short", "String", "Unit", "Any", "AnyRef",
    "Nothing", "Option", "Either", "List", "Seq", "Map", "Set", "Vector"};
// None, Some and Nil would become types by the capital rule if they were not caught here first,
// and Some(1) would become a function call.
constexpr std::array<std::string_view, 6> kSCALA_constantes = {
    "true", "false", "null", "None", "Some", "Nil"};
constexpr std::array<std::string_view, 1> kSCALA_lineas = {"//"};
constexpr std::array<std::string_view, 60> kDART_palabras = {
    "abstract", "as", "assert", "async", "await", "base", "break", "case", "catch", "class", "const",
    "continue", "covariant", "default", "deferred", "do", "else", "enum", "export", "extends", "extension",
    "external", "factory", "final", "finally", "for", "get", "hide", "if", "implements", "import", "in",
    "interface", "is", "late", "library", "mixin", "new", "on", "operator", "part", "required", "rethrow",
    "return", "sealed", "set", "show", "static", "super", "switch", "sync", "this", "throw", "try", "typedef",
    "var", "when", "while", "with", "yield"};
// Mixes lower-case built-ins, which must be listed, with capitalised classes, which are listed so
// that List( or Map( is still a Type.
constexpr std::array<std::string_view, 15> kDART_tipos = {
    "bool", "double", "dynamic", "int", "num", "void", "String", "List", "Map", "Set", "Future", "Stream",
    "Object", "Never", "Iterable"};
constexpr std::array<std::string_view, 3> kDART_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 1> kDART_lineas = {"//"};
// Word operators such as div, shl, notin and xor are here because the symbol branch handles only
// single non-word characters.
constexpr std::array<std::string_view, 65> kNIM_palabras = {
    "addr", "and", "as", "asm", "bind", "block", "break", "case", "cast", "concept", "const", "continue",
    "converter", "defer", "discard", "distinct", "div", "do", "elif", "else", "end", "enum", "except",
    "export", "finally", "for", "from", "func", "if", "import", "in", "include", "interface", "is", "isnot",
    "iterator", "let", "macro", "method", "mixin", "mod", "not", "notin", "object", "of", "or", "out", "proc",
    "ptr", "raise", "ref", "return", "shl", "shr", "static", "template", "try", "tuple", "type", "using",
    "var", "when", "while", "xor", "yield"};
constexpr std::array<std::string_view, 21> kNIM_tipos = {
    "int", "int8", "int16", "int32", "int64", "uint", "uint8", "uint16", "uint32", "uint64", "float",
    "float32", "float64", "bool", "char", "string", "cstring", "seq", "array", "openArray", "pointer"};
// result is matched by name alone, so a variable called result anywhere is coloured as a constant.
constexpr std::array<std::string_view, 4> kNIM_constantes = {
    "true", "false", "nil", "result"};
constexpr std::array<std::string_view, 1> kNIM_lineas = {"#"};
constexpr std::array<std::string_view, 37> kELIXIR_palabras = {
    "after", "and", "case", "catch", "cond", "def", "defdelegate", "defexception", "defguard", "defimpl",
    "defmacro", "defmodule", "defp", "defprotocol", "defstruct", "do", "else", "end", "fn", "for", "if",
    "import", "in", "not", "or", "quote", "raise", "receive", "require", "rescue", "throw", "try", "unless",
    "unquote", "use", "when", "with"};
constexpr std::array<std::string_view, 10> kELIXIR_tipos = {
    "atom", "binary", "bitstring", "boolean", "float", "integer", "list", "map", "pid", "tuple"};
constexpr std::array<std::string_view, 3> kELIXIR_constantes = {
    "true", "false", "nil"};
constexpr std::array<std::string_view, 1> kELIXIR_lineas = {"#"};
// Bitwise and boolean operators in Erlang are words, for example band, bsl and andalso, so they
// are coloured through this list.
constexpr std::array<std::string_view, 27> kERLANG_palabras = {
    "after", "and", "andalso", "band", "begin", "bnot", "bor", "bsl", "bsr", "bxor", "case", "catch", "cond",
    "div", "end", "fun", "if", "let", "not", "of", "or", "orelse", "receive", "rem", "try", "when", "xor"};
constexpr std::array<std::string_view, 10> kERLANG_tipos = {
    "atom", "binary", "boolean", "float", "integer", "list", "map", "pid", "tuple", "term"};
// ok and error are plain atoms given a constant's colour; other atoms stay Identifier unless a
// parenthesis follows.
constexpr std::array<std::string_view, 5> kERLANG_constantes = {
    "true", "false", "undefined", "ok", "error"};
constexpr std::array<std::string_view, 1> kERLANG_lineas = {"%"};
// Hyphenated forms rely on - being a word character in the Clojure record. Without it, if-let
// would split into if, an operator and let.
constexpr std::array<std::string_view, 44> kCLOJURE_palabras = {
    "def", "defn", "defn-", "defmacro", "defmulti", "defmethod", "defprotocol", "defrecord", "deftype",
    "defstruct", "do", "doseq", "dotimes", "fn", "for", "if", "if-let", "if-not", "let", "letfn", "loop",
    "ns", "quote", "recur", "require", "set!", "throw", "try", "catch", "finally", "var", "when", "when-let",
    "when-not", "while", "cond", "condp", "case", "->", "->>", "import", "in-ns", "reify", "binding"};
constexpr std::array<std::string_view, 3> kCLOJURE_constantes = {
    "true", "false", "nil"};
constexpr std::array<std::string_view, 1> kCLOJURE_lineas = {";"};
constexpr std::array<std::string_view, 14> kERRE_palabras = {
    "break", "else", "for", "function", "if", "in", "next", "repeat", "return", "while", "library", "require",
    "source", "switch"};
constexpr std::array<std::string_view, 9> kERRE_tipos = {
    "character", "complex", "double", "integer", "logical", "numeric", "raw", "list", "factor"};
// The one-letter entries T and F match only a word of exactly that length, so Total or F1 is not
// affected.
constexpr std::array<std::string_view, 8> kERRE_constantes = {
    "TRUE", "FALSE", "NULL", "NA", "Inf", "NaN", "T", "F"};
constexpr std::array<std::string_view, 1> kERRE_lineas = {"#"};
// Comparison words such as eq, lt and cmp are listed with the control words because they are read
// as identifiers, not symbols.
constexpr std::array<std::string_view, 40> kPERL_palabras = {
    "and", "cmp", "continue", "do", "else", "elsif", "eq", "eval", "exit", "for", "foreach", "ge", "gt", "if",
    "last", "le", "local", "lt", "my", "ne", "next", "no", "not", "or", "our", "package", "print", "redo",
    "ref", "require", "return", "say", "sub", "unless", "until", "use", "wantarray", "while", "qw", "qq"};
// These are built-in functions given the Type class, which keeps defined($x) apart from ordinary
// calls coloured as Function.
constexpr std::array<std::string_view, 4> kPERL_tipos = {
    "scalar", "defined", "undef", "bless"};
// The double-underscore names can match because an underscore may start a word in any record.
constexpr std::array<std::string_view, 6> kPERL_constantes = {
    "__PACKAGE__", "__END__", "__DATA__", "STDIN", "STDOUT", "STDERR"};
constexpr std::array<std::string_view, 1> kPERL_lineas = {"#"};
constexpr std::array<std::string_view, 33> kJULIA_palabras = {
    "abstract", "baremodule", "begin", "break", "catch", "const", "continue", "do", "else", "elseif", "end",
    "export", "finally", "for", "function", "global", "if", "import", "in", "let", "local", "macro", "module",
    "mutable", "primitive", "quote", "return", "struct", "try", "type", "using", "where", "while"};
constexpr std::array<std::string_view, 20> kJULIA_tipos = {
    "Int", "Int8", "Int16", "Int32", "Int64", "UInt", "Float16", "Float32", "Float64", "Bool", "Char",
    "String", "Symbol", "Array", "Vector", "Matrix", "Dict", "Set", "Tuple", "Any"};
// Inf and NaN are capitalised, and the Julia record has the capital rule on, so they need this
// list to stay constants.
constexpr std::array<std::string_view, 6> kJULIA_constantes = {
    "true", "false", "nothing", "missing", "Inf", "NaN"};
constexpr std::array<std::string_view, 1> kJULIA_lineas = {"#"};
constexpr std::array<std::string_view, 46> kOCAML_palabras = {
    "and", "as", "assert", "begin", "class", "constraint", "do", "done", "downto", "else", "end", "exception",
    "external", "for", "fun", "function", "functor", "if", "in", "include", "inherit", "initializer", "lazy",
    "let", "match", "method", "module", "mutable", "new", "nonrec", "object", "of", "open", "private", "rec",
    "sig", "struct", "then", "to", "try", "type", "val", "virtual", "when", "while", "with"};
constexpr std::array<std::string_view, 10> kOCAML_tipos = {
    "bool", "char", "float", "int", "list", "option", "string", "unit", "array", "ref"};
constexpr std::array<std::string_view, 5> kOCAML_constantes = {
    "true", "false", "None", "Some", "()"};
// Entries such as let* and setq-default need * and - as word characters, which the Elisp record
// provides; otherwise the scan would stop at let or setq.
constexpr std::array<std::string_view, 32> kELISP_palabras = {
    "defun", "defvar", "defcustom", "defconst", "defmacro", "defgroup", "defface", "lambda", "let", "let*",
    "if", "when", "unless", "cond", "while", "dolist", "dotimes", "progn", "prog1", "setq", "setq-default",
    "require", "provide", "interactive", "save-excursion", "with-current-buffer", "condition-case",
    "unwind-protect", "and", "or", "not", "quote"};
constexpr std::array<std::string_view, 2> kELISP_constantes = {
    "t", "nil"};
constexpr std::array<std::string_view, 1> kELISP_lineas = {";"};
constexpr std::array<std::string_view, 46> kVIMSCRIPT_palabras = {
    "if", "elseif", "else", "endif", "while", "endwhile", "for", "endfor", "function", "endfunction",
    "return", "let", "unlet", "call", "execute", "set", "setlocal", "map", "nmap", "vmap", "imap", "noremap",
    "nnoremap", "inoremap", "vnoremap", "autocmd", "augroup", "source", "try", "catch", "endtry", "finally",
    "throw", "echo", "echom", "command", "highlight", "syntax", "normal", "vim9script", "def", "enddef",
    "export", "import", "const", "var"};
constexpr std::array<std::string_view, 7> kVIMSCRIPT_tipos = {
    "number", "string", "list", "dict", "func", "bool", "blob"};
// The prefix and colon are part of the entry. The Vim record accepts : inside a word, so v:true is
// read in one piece and found here.
constexpr std::array<std::string_view, 3> kVIMSCRIPT_constantes = {
    "v:true", "v:false", "v:null"};
// The double quote is a comment marker in this list, which is why the Vim record leaves it out of
// its quotes.
constexpr std::array<std::string_view, 2> kVIMSCRIPT_lineas = {"\"", "#"};
// int is here as the interrupt instruction, and size words such as byte and dword share the
// keyword colour with the mnemonics.
constexpr std::array<std::string_view, 55> kASM_palabras = {
    "mov", "movq", "movl", "movb", "lea", "push", "pop", "call", "ret", "jmp", "je", "jne", "jz", "jnz", "jg",
    "jl", "jge", "jle", "cmp", "test", "add", "sub", "mul", "imul", "div", "idiv", "inc", "dec", "and", "or",
    "xor", "not", "shl", "shr", "sar", "nop", "hlt", "int", "syscall", "leave", "section", "global", "extern",
    "db", "dw", "dd", "dq", "equ", "times", "resb", "align", "byte", "word", "dword", "qword"};
// Registers take the Type class so that they stand apart from mnemonics. Names are matched whole,
// so r1 is not caught by r10.
constexpr std::array<std::string_view, 36> kASM_tipos = {
    "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rsp", "rbp", "eax", "ebx", "ecx", "edx", "esi", "edi", "esp",
    "ebp", "ax", "bx", "cx", "dx", "al", "bl", "cl", "dl", "r8", "r9", "r10", "r11", "r12", "r13", "r14",
    "r15", "xmm0", "xmm1", "xmm2", "xmm3"};
// Three markers cover several assembler dialects at once; each is active in every assembly text.
constexpr std::array<std::string_view, 3> kASM_lineas = {";", "#", "//"};
constexpr std::array<std::string_view, 32> kPOWERSHELL_palabras = {
    "begin", "break", "catch", "class", "continue", "data", "do", "dynamicparam", "else", "elseif", "end",
    "enum", "exit", "filter", "finally", "for", "foreach", "from", "function", "if", "in", "param", "process",
    "return", "switch", "throw", "trap", "try", "until", "using", "while", "workflow"};
constexpr std::array<std::string_view, 13> kPOWERSHELL_tipos = {
    "string", "int", "long", "bool", "double", "decimal", "char", "byte", "array", "hashtable", "psobject",
    "scriptblock", "void"};
// The dollar sign is stored with the name because the PowerShell record makes it the first
// character of the word; true without it would not match.
constexpr std::array<std::string_view, 6> kPOWERSHELL_constantes = {
    "$true", "$false", "$null", "$_", "$args", "$PSItem"};
constexpr std::array<std::string_view, 1> kPOWERSHELL_lineas = {"#"};
constexpr std::array<std::string_view, 27> kBATCH_palabras = {
    "call", "echo", "endlocal", "exit", "for", "goto", "if", "in", "do", "not", "pause", "set", "setlocal",
    "shift", "start", "cd", "copy", "del", "dir", "md", "rd", "ren", "type", "errorlevel", "defined", "exist",
    "else"};
constexpr std::array<std::string_view, 3> kBATCH_constantes = {
    "nul", "on", "off"};
// The space after rem is part of the marker, so remove or rem1 is not taken as a comment. The ::
// form needs no space.
constexpr std::array<std::string_view, 2> kBATCH_lineas = {"rem ", "::"};
// Conditionals and built-in functions share one list, so wildcard in $(wildcard *.c) is coloured
// like ifeq.
constexpr std::array<std::string_view, 30> kMAKE_palabras = {
    "ifeq", "ifneq", "ifdef", "ifndef", "else", "endif", "include", "-include", "sinclude", "define", "endef",
    "export", "unexport", "override", "vpath", "wildcard", "shell", "patsubst", "subst", "foreach", "call",
    "eval", "value", "origin", "notdir", "dir", "basename", "suffix", "addprefix", "addsuffix"};
constexpr std::array<std::string_view, 1> kMAKE_lineas = {"#"};
// Commands are normally followed by a parenthesis; this list keeps the known ones as keywords
// while a project's own my_macro( becomes Function.
constexpr std::array<std::string_view, 35> kCMAKE_palabras = {
    "add_executable", "add_library", "add_subdirectory", "add_custom_command", "add_custom_target",
    "add_definitions", "cmake_minimum_required", "else", "elseif", "endforeach", "endfunction", "endif",
    "endmacro", "endwhile", "find_package", "find_library", "foreach", "function", "if", "include",
    "include_directories", "install", "list", "macro", "message", "option", "project", "return", "set",
    "set_target_properties", "string", "target_compile_options", "target_include_directories",
    "target_link_libraries", "while"};
constexpr std::array<std::string_view, 8> kCMAKE_tipos = {
    "BOOL", "STRING", "PATH", "FILEPATH", "INTERNAL", "PUBLIC", "PRIVATE", "INTERFACE"};
// REQUIRED and QUIET are option words, not values, but take the constant colour so that they stand
// out among arguments.
constexpr std::array<std::string_view, 7> kCMAKE_constantes = {
    "ON", "OFF", "TRUE", "FALSE", "NOTFOUND", "REQUIRED", "QUIET"};
constexpr std::array<std::string_view, 1> kCMAKE_lineas = {"#"};
// Written in upper case, yet from and run match as well, because both sides are folded when
// sin_mayusculas is set.
constexpr std::array<std::string_view, 19> kDOCKERFILE_palabras = {
    "FROM", "RUN", "CMD", "LABEL", "MAINTAINER", "EXPOSE", "ENV", "ADD", "COPY", "ENTRYPOINT", "VOLUME",
    "USER", "WORKDIR", "ARG", "ONBUILD", "STOPSIGNAL", "HEALTHCHECK", "SHELL", "AS"};
constexpr std::array<std::string_view, 1> kDOCKERFILE_lineas = {"#"};
constexpr std::array<std::string_view, 14> kNIX_palabras = {
    "assert", "else", "if", "in", "inherit", "let", "or", "rec", "then", "with", "import", "builtins",
    "derivation", "mkDerivation"};
constexpr std::array<std::string_view, 3> kNIX_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 1> kNIX_lineas = {"#"};
// Underscored names such as for_each are one word to the tokenizer, so they need entries of their
// own beside for.
constexpr std::array<std::string_view, 19> kHCL_palabras = {
    "resource", "provider", "variable", "output", "module", "data", "locals", "terraform", "for", "for_each",
    "if", "in", "dynamic", "content", "depends_on", "count", "provisioner", "backend", "required_providers"};
constexpr std::array<std::string_view, 9> kHCL_tipos = {
    "string", "number", "bool", "list", "map", "set", "object", "tuple", "any"};
constexpr std::array<std::string_view, 3> kHCL_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 2> kHCL_lineas = {"#", "//"};
// map is a keyword here, so in map<string, int32> it differs in colour from the two scalar types
// inside the brackets.
constexpr std::array<std::string_view, 20> kPROTO_palabras = {
    "syntax", "package", "import", "option", "message", "enum", "service", "rpc", "returns", "repeated",
    "optional", "required", "oneof", "map", "reserved", "extend", "extensions", "public", "weak", "stream"};
constexpr std::array<std::string_view, 15> kPROTO_tipos = {
    "double", "float", "int32", "int64", "uint32", "uint64", "sint32", "sint64", "fixed32", "fixed64",
    "sfixed32", "sfixed64", "bool", "string", "bytes"};
constexpr std::array<std::string_view, 2> kPROTO_constantes = {
    "true", "false"};
constexpr std::array<std::string_view, 1> kPROTO_lineas = {"//"};
constexpr std::array<std::string_view, 16> kGRAPHQL_palabras = {
    "query", "mutation", "subscription", "fragment", "on", "type", "input", "enum", "interface", "union",
    "schema", "scalar", "implements", "extend", "directive", "repeatable"};
// In ID! the word ends before the exclamation mark, so ID matches here and the mark becomes an
// operator.
constexpr std::array<std::string_view, 5> kGRAPHQL_tipos = {
    "Int", "Float", "String", "Boolean", "ID"};
constexpr std::array<std::string_view, 3> kGRAPHQL_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 1> kGRAPHQL_lineas = {"#"};
// Each entry begins with one backslash; the pair in the source is a C++ escape. The TeX record
// lets a backslash start a word, so \begin arrives with it attached.
constexpr std::array<std::string_view, 29> kTEX_palabras = {
    "\\begin", "\\end", "\\documentclass", "\\usepackage", "\\section", "\\subsection", "\\subsubsection",
    "\\chapter", "\\part", "\\paragraph", "\\newcommand", "\\renewcommand", "\\newenvironment", "\\label",
    "\\ref", "\\cite", "\\item", "\\textbf", "\\textit", "\\emph", "\\includegraphics", "\\input",
    "\\include", "\\caption", "\\footnote", "\\title", "\\author", "\\date", "\\maketitle"};
constexpr std::array<std::string_view, 1> kTEX_lineas = {"%"};
constexpr std::array<std::string_view, 45> kGROOVY_palabras = {
    "abstract", "as", "assert", "break", "case", "catch", "class", "const", "continue", "def", "default",
    "do", "else", "enum", "extends", "final", "finally", "for", "goto", "if", "implements", "import", "in",
    "instanceof", "interface", "native", "new", "package", "private", "protected", "public", "return",
    "static", "super", "switch", "synchronized", "this", "throw", "throws", "trait", "transient", "try",
    "void", "volatile", "while"};
constexpr std::array<std::string_view, 15> kGROOVY_tipos = {
    "boolean", "byte", "char", "double", "float", "int", "long", "short", "String", "List", "Map", "Set",
    "Object", "BigDecimal", "BigInteger"};
// it is the implicit closure parameter and is coloured as a constant wherever that word occurs.
constexpr std::array<std::string_view, 4> kGROOVY_constantes = {
    "true", "false", "null", "it"};
constexpr std::array<std::string_view, 1> kGROOVY_lineas = {"//"};
// is_a? is found whole because the Crystal record accepts ? inside words.
constexpr std::array<std::string_view, 51> kCRYSTAL_palabras = {
    "abstract", "alias", "annotation", "as", "begin", "break", "case", "class", "def", "do", "else", "elsif",
    "end", "ensure", "enum", "extend", "for", "fun", "if", "in", "include", "instance_sizeof", "is_a?", "lib",
    "macro", "module", "next", "of", "out", "pointerof", "private", "protected", "require", "rescue",
    "return", "select", "self", "sizeof", "struct", "super", "then", "type", "typeof", "uninitialized",
    "union", "unless", "until", "when", "while", "with", "yield"};
// Generic types are written with parentheses, as in Array(Int32). The list keeps Array a Type
// where the parenthesis rule would make it a Function.
constexpr std::array<std::string_view, 19> kCRYSTAL_tipos = {
    "Bool", "Char", "Float32", "Float64", "Int8", "Int16", "Int32", "Int64", "UInt8", "UInt16", "UInt32",
    "UInt64", "String", "Symbol", "Array", "Hash", "Set", "Tuple", "Nil"};
constexpr std::array<std::string_view, 3> kCRYSTAL_constantes = {
    "true", "false", "nil"};
constexpr std::array<std::string_view, 1> kCRYSTAL_lineas = {"#"};
constexpr std::array<std::string_view, 3> kjson_JSON_constantes = {
    "true", "false", "null"};
constexpr std::array<std::string_view, 1> kjson_JSON_lineas = {"//"};
// Some(3) stays Constant because this list is tried before the parenthesis rule.
constexpr std::array<std::string_view, 4> kron_RON_constantes = {
    "true", "false", "None", "Some"};
constexpr std::array<std::string_view, 1> kron_RON_lineas = {"//"};
// Self is caught as a keyword before the capital rule could make it a type.
constexpr std::array<std::string_view, 38> kRUST_palabras = {
    "as", "async", "await", "break", "const", "continue", "crate", "dyn", "else", "enum", "extern", "fn",
    "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref", "return", "self",
    "Self", "static", "struct", "super", "trait", "type", "unsafe", "use", "where", "while", "yield",
    "macro_rules"};
// In Vec::new() the list gives Vec the Type class, the colons are operators and new becomes a
// Function.
constexpr std::array<std::string_view, 29> kRUST_tipos = {
    "bool", "char", "f32", "f64", "i8", "i16", "i32", "i64", "i128", "isize", "str", "u8", "u16", "u32",
    "u64", "u128", "usize", "String", "Vec", "Option", "Result", "Box", "Arc", "Rc", "RefCell", "Cell",
    "HashMap", "HashSet", "BTreeMap"};
// Ok(x) and Err(e) look like calls, and this list is what keeps them constants.
constexpr std::array<std::string_view, 6> kRUST_constantes = {
    "true", "false", "None", "Some", "Ok", "Err"};
constexpr std::array<std::string_view, 1> kRUST_lineas = {"//"};
constexpr std::array<std::string_view, 33> kPYTHON_palabras = {
    "and", "as", "assert", "async", "await", "break", "class", "continue", "def", "del", "elif", "else",
    "except", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "match", "nonlocal",
    "not", "or", "pass", "raise", "return", "try", "while", "with", "yield"};
// Built-in types are often called, as in int(s); the entry keeps them Type, while print(s) becomes
// Function.
constexpr std::array<std::string_view, 10> kPYTHON_tipos = {
    "bool", "bytes", "dict", "float", "int", "list", "set", "str", "tuple", "object"};
// self and cls are conventional parameter names, not literals, and take the constant colour by
// spelling.
constexpr std::array<std::string_view, 5> kPYTHON_constantes = {
    "True", "False", "None", "self", "cls"};
constexpr std::array<std::string_view, 1> kPYTHON_lineas = {"#"};

}  // namespace

// Used for both JavaScript and TypeScript. The dollar sign may start a word, so $el is one
// Identifier, and @Component is read as a decorator with the Function class. Constant
// initialisation, required by constinit in all these records, means no other static initialiser
// can see them half built.
constinit const Descriptor JS = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kJS_palabras,
    .tipos = kJS_tipos,
    .constantes = kJS_constantes,
    .comentarios_linea = kJS_lineas,
    .comillas = U"\"'`",
    .extra_cuerpo = U"",
    .extra_inicio = U"$",
    .decoradores = U"@",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The capital rule is off because a capital marks an exported Go name of any kind, not just a
// type. Println( is still a Function through the parenthesis, and a bare MaxInt stays Identifier.
constinit const Descriptor GO = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kGO_palabras,
    .tipos = kGO_tipos,
    .constantes = kGO_constantes,
    .comentarios_linea = kGO_lineas,
    .comillas = U"\"'`",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The only record with directivas on: in #include <vector> the leading #include is a Keyword, then
// < is an operator and vector an Identifier. It serves C and C++ alike, so class or template is a
// keyword in C text too.
constinit const Descriptor C = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kC_palabras,
    .tipos = kC_tipos,
    .constantes = kC_constantes,
    .comentarios_linea = kC_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = true,
};

// Shared by Java and Kotlin. @Override is coloured as Function through decoradores, and in fun
// main( the first word is a Keyword and main a Function. An unlisted class name such as Widget
// becomes Type unless a parenthesis follows.
constinit const Descriptor JAVA = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kJAVA_palabras,
    .tipos = kJAVA_tipos,
    .constantes = kJAVA_constantes,
    .comentarios_linea = kJAVA_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// With @ and $ as starting characters, @name, @@count and $stdout are single words. The ? and ! in
// extra_cuerpo keep empty? and save! whole but cannot start a word. There is no block opener, so
// the empty closer is never searched for.
constinit const Descriptor RUBY = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kRUBY_palabras,
    .tipos = kRUBY_tipos,
    .constantes = kRUBY_constantes,
    .comentarios_linea = kRUBY_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"?!",
    .extra_inicio = U"@$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The dollar sign belongs to the variable's word, which is what lets $this match the constant
// list. A leading @ joins the name after it, so @fopen is a single Function span.
constinit const Descriptor PHP = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kPHP_palabras,
    .tipos = kPHP_tipos,
    .constantes = kPHP_constantes,
    .comentarios_linea = kPHP_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"$",
    .decoradores = U"@",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Attributes such as @State are read through decoradores and get the Function class. That branch
// needs a word start straight after the @; on its own, the sign is an operator.
constinit const Descriptor SWIFT = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kSWIFT_palabras,
    .tipos = kSWIFT_tipos,
    .constantes = kSWIFT_constantes,
    .comentarios_linea = kSWIFT_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The opener --[[ begins with the line marker --, and works because the tokenizer tries block
// openers first. The comment then runs to the first ]], over as many lines as needed.
constinit const Descriptor LUA = Descriptor{
    .bloque_abre = "--[[",
    .bloque_cierra = "]]",
    .palabras_clave = kLUA_palabras,
    .tipos = kLUA_tipos,
    .constantes = kLUA_constantes,
    .comentarios_linea = kLUA_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Has line comments only. @ is not a word or decorator character, so @import( gives an operator
// followed by the Function import.
constinit const Descriptor ZIG = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kZIG_palabras,
    .tipos = kZIG_tipos,
    .constantes = kZIG_constantes,
    .comentarios_linea = kZIG_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The quote mark is both a string delimiter and a word character: at the start of a token it opens
// a literal, as in 'a', while inside a word it is consumed, so foldl' stays one Identifier. The {-
// opener is tried before { can become punctuation.
constinit const Descriptor HASKELL = Descriptor{
    .bloque_abre = "{-",
    .bloque_cierra = "-}",
    .palabras_clave = kHASKELL_palabras,
    .tipos = kHASKELL_tipos,
    .constantes = kHASKELL_constantes,
    .comentarios_linea = kHASKELL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"'",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// $HOME is a single Identifier because the dollar sign starts a word. In ${HOME} the word is just
// the dollar sign, then come the brace, HOME and the closing brace.
constinit const Descriptor SHELL = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kSHELL_palabras,
    .tipos = kSHELL_tipos,
    .constantes = kSHELL_constantes,
    .comentarios_linea = kSHELL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Case is ignored, so SELECT, Select and select are all keywords. A doubled quote needs no special
// rule: 'it''s' is read as two adjacent strings, 'it' and 's', which together cover the literal.
constinit const Descriptor SQL = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kSQL_palabras,
    .tipos = kSQL_tipos,
    .constantes = kSQL_constantes,
    .comentarios_linea = kSQL_lineas,
    .comillas = U"'\"",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = true,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// With the capital rule off, an unlisted word is Function before a parenthesis and Identifier
// otherwise, whatever its first letter.
constinit const Descriptor RHAI = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kRHAI_palabras,
    .tipos = kRHAI_tipos,
    .constantes = kRHAI_constantes,
    .comentarios_linea = kRHAI_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// In async Task Run() the list gives async, the capital rule makes Task a Type, and Run becomes a
// Function because the parenthesis rule is tried before the capital rule.
constinit const Descriptor CSHARP = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kCSHARP_palabras,
    .tipos = kCSHARP_tipos,
    .constantes = kCSHARP_constantes,
    .comentarios_linea = kCSHARP_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Triple quotes are on, so a """ string without a closer on its line stays pending and colours the
// following lines until three more quotes appear. Annotations such as @tailrec are Function spans.
constinit const Descriptor SCALA = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kSCALA_palabras,
    .tipos = kSCALA_tipos,
    .constantes = kSCALA_constantes,
    .comentarios_linea = kSCALA_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Triple strings work with either quote character. The tokenizer remembers which one opened the
// string, so a ''' block is not ended by """ inside it.
constinit const Descriptor DART = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kDART_palabras,
    .tipos = kDART_tipos,
    .constantes = kDART_constantes,
    .comentarios_linea = kDART_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Both #[ and the line marker begin with #. The block opener is tested first, so #[ note ]# x
// leaves x to be read as code, while # note takes the whole line.
constinit const Descriptor NIM = Descriptor{
    .bloque_abre = "#[",
    .bloque_cierra = "]#",
    .palabras_clave = kNIM_palabras,
    .tipos = kNIM_tipos,
    .constantes = kNIM_constantes,
    .comentarios_linea = kNIM_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// For @moduledoc """ the first word is a Function span, and the quotes start a triple string that
// continues on later lines. Names such as valid? and fetch! stay whole through extra_cuerpo.
constinit const Descriptor ELIXIR = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kELIXIR_palabras,
    .tipos = kELIXIR_tipos,
    .constantes = kELIXIR_constantes,
    .comentarios_linea = kELIXIR_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"?!",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The capital rule colours variables here, since Erlang variables start with a capital: Pid is a
// Type and pid comes from the type list. Comments start with % and have no block form.
constinit const Descriptor ERLANG = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kERLANG_palabras,
    .tipos = kERLANG_tipos,
    .constantes = kERLANG_constantes,
    .comentarios_linea = kERLANG_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// A leading colon is part of the word, so :name is one Identifier, and extra_cuerpo keeps
// str/join, swap! and a->b whole. The single quote is not a string delimiter, so in '(1 2) it is
// just an operator. No list or rule here yields the Type class.
constinit const Descriptor CLOJURE = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kCLOJURE_palabras,
    .tipos = {},
    .constantes = kCLOJURE_constantes,
    .comentarios_linea = kCLOJURE_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"-?!*+/><=",
    .extra_inicio = U":",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The dot is a word character, so read.csv( is one Function span instead of three tokens. It
// cannot start a word, and .5 is still read as a number because that branch comes before words.
constinit const Descriptor ERRE = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kERRE_palabras,
    .tipos = kERRE_tipos,
    .constantes = kERRE_constantes,
    .comentarios_linea = kERRE_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U".",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The sigils $, @ and % start words, so $name, @list and %opts are each one Identifier. The sigil
// also keeps a variable from matching a list: $last is not the keyword last.
constinit const Descriptor PERL = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kPERL_palabras,
    .tipos = kPERL_tipos,
    .constantes = kPERL_constantes,
    .comentarios_linea = kPERL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"$@%",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The #= opener is tested before the # line marker it begins with. The exclamation mark is a word
// character, so push!( is one Function span, and """ strings may run over several lines.
constinit const Descriptor JULIA = Descriptor{
    .bloque_abre = "#=",
    .bloque_cierra = "=#",
    .palabras_clave = kJULIA_palabras,
    .tipos = kJULIA_tipos,
    .constantes = kJULIA_constantes,
    .comentarios_linea = kJULIA_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"!",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// There is no line-comment form, so the marker list is empty and only (* *) applies; the opener is
// tested before ( can become punctuation. A quote mark inside a word belongs to it, as in x', and
// in 'a the leading mark is an operator.
constinit const Descriptor OCAML = Descriptor{
    .bloque_abre = "(*",
    .bloque_cierra = "*)",
    .palabras_clave = kOCAML_palabras,
    .tipos = kOCAML_tipos,
    .constantes = kOCAML_constantes,
    .comentarios_linea = {},
    .comillas = U"\"",
    .extra_cuerpo = U"'",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Lisp names may contain operators, so extra_cuerpo keeps save-excursion and string= in one piece.
// The quote in 'foo is an operator because only the double quote delimits strings. The Type class
// is not produced from this record.
constinit const Descriptor ELISP = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kELISP_palabras,
    .tipos = {},
    .constantes = kELISP_constantes,
    .comentarios_linea = kELISP_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"-?!*+/><=",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The characters : and # inside a word keep g:name and plug#begin( whole, and since the word
// branch consumes the #, it does not start a comment there. A leading & or $ covers option and
// environment names such as &shell and $HOME.
constinit const Descriptor VIMSCRIPT = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kVIMSCRIPT_palabras,
    .tipos = kVIMSCRIPT_tipos,
    .constantes = kVIMSCRIPT_constantes,
    .comentarios_linea = kVIMSCRIPT_lineas,
    .comillas = U"'",
    .extra_cuerpo = U":#",
    .extra_inicio = U"&$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// A leading dot lets .text or .globl be one word. Numbers are tried before words, so .5 remains a
// constant. With no constant list, the Constant class comes from numbers alone.
constinit const Descriptor ASM = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kASM_palabras,
    .tipos = kASM_tipos,
    .constantes = {},
    .comentarios_linea = kASM_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"%.",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The hyphen keeps Get-ChildItem a single word, but it cannot start one, so -eq is an operator
// followed by eq. Case is ignored, so ForEach and $True match their lower-case entries. <# #>
// comments may span lines.
constinit const Descriptor POWERSHELL = Descriptor{
    .bloque_abre = "<#",
    .bloque_cierra = "#>",
    .palabras_clave = kPOWERSHELL_palabras,
    .tipos = kPOWERSHELL_tipos,
    .constantes = kPOWERSHELL_constantes,
    .comentarios_linea = kPOWERSHELL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"-",
    .extra_inicio = U"$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = true,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// The percent sign can start a word and also continue it, so %PATH% and %1 are each one
// Identifier. Case is ignored for the word lists: ECHO and echo are both keywords.
constinit const Descriptor BATCH = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kBATCH_palabras,
    .tipos = {},
    .constantes = kBATCH_constantes,
    .comentarios_linea = kBATCH_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"",
    .extra_inicio = U"%",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = true,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Starting characters $, . and @ make $@ and .PHONY single words, and the hyphen keeps target
// names such as build-all together. A target's colon is an ordinary operator.
constinit const Descriptor MAKE = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kMAKE_palabras,
    .tipos = {},
    .constantes = {},
    .comentarios_linea = kMAKE_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"-",
    .extra_inicio = U"$.@",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Case is ignored, so ADD_LIBRARY and add_library are the same keyword. In ${VAR} the dollar sign
// is a word of its own, followed by punctuation and the name. Only double quotes open strings.
constinit const Descriptor CMAKE = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kCMAKE_palabras,
    .tipos = kCMAKE_tipos,
    .constantes = kCMAKE_constantes,
    .comentarios_linea = kCMAKE_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"",
    .extra_inicio = U"$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = true,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Instructions match in any case, and $VERSION is one word. Both the type and constant lists are
// empty, so apart from numbers the words here are Keyword, Function or Identifier.
constinit const Descriptor DOCKERFILE = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kDOCKERFILE_palabras,
    .tipos = {},
    .constantes = {},
    .comentarios_linea = kDOCKERFILE_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"$",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = true,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Names may contain - and ', so foo-bar and x' are single words; a quote mark at the start of a
// token still opens a string. Keywords are compared whole, so let-value does not match let.
constinit const Descriptor NIX = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kNIX_palabras,
    .tipos = {},
    .constantes = kNIX_constantes,
    .comentarios_linea = kNIX_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"-'",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Serves Terraform files. The hyphen keeps a name such as my-bucket whole. Block labels are
// quoted, so in resource "a" "b" { the first word is a Keyword and both labels are strings.
constinit const Descriptor HCL = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kHCL_palabras,
    .tipos = kHCL_tipos,
    .constantes = kHCL_constantes,
    .comentarios_linea = kHCL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"-",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// In rpc Get(Req) returns (Res) the keywords come from the list, Get is a Function before its
// parenthesis, and Req and Res are types by the capital rule.
constinit const Descriptor PROTO = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kPROTO_palabras,
    .tipos = kPROTO_tipos,
    .constantes = kPROTO_constantes,
    .comentarios_linea = kPROTO_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// Descriptions in """ may span lines, so triple quotes are on, and only the double quote delimits
// strings. @deprecated is a Function span; in $id the dollar sign is an operator and id an
// Identifier.
constinit const Descriptor GRAPHQL = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kGRAPHQL_palabras,
    .tipos = kGRAPHQL_tipos,
    .constantes = kGRAPHQL_constantes,
    .comentarios_linea = kGRAPHQL_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The quote set is empty, so no strings are recognised and an apostrophe in prose is just an
// operator. The backslash starts a word, which makes an unlisted command such as \alpha one
// Identifier.
constinit const Descriptor TEX = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kTEX_palabras,
    .tipos = {},
    .constantes = {},
    .comentarios_linea = kTEX_lineas,
    .comillas = U"",
    .extra_cuerpo = U"",
    .extra_inicio = U"\\",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

// Triple strings are accepted with both quote characters and may cross lines. In def name = it the
// first word is a Keyword, name an Identifier and it a Constant.
constinit const Descriptor GROOVY = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kGROOVY_palabras,
    .tipos = kGROOVY_tipos,
    .constantes = kGROOVY_constantes,
    .comentarios_linea = kGROOVY_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The @ is a word character, so instance and class variables such as @name and @@count are one
// Identifier each, not decorators. ? and ! may end a method name, as in nil?.
constinit const Descriptor CRYSTAL = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kCRYSTAL_palabras,
    .tipos = kCRYSTAL_tipos,
    .constantes = kCRYSTAL_constantes,
    .comentarios_linea = kCRYSTAL_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"?!",
    .extra_inicio = U"@",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

namespace json {
// Accepts both comment forms, although strict JSON has none. In {"a": 1} the tokenizer makes "a" a
// String, and json() then turns it into Function because a colon follows. The empty keyword and
// type lists leave any other bare word as Identifier.
constinit const Descriptor JSON = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = {},
    .tipos = {},
    .constantes = kjson_JSON_constantes,
    .comentarios_linea = kjson_JSON_lineas,
    .comillas = U"\"",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};
}  // namespace json

namespace ron {
// In Foo(x: 1) the parenthesis makes Foo a Function, and x is an Identifier until ron() recolours
// it for the colon after it. A capitalised name without a parenthesis is a Type, so that pass
// skips it.
constinit const Descriptor RON = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = {},
    .tipos = {},
    .constantes = kron_RON_constantes,
    .comentarios_linea = kron_RON_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};
}  // namespace ron

// The exclamation mark is a word character, so println!( is a single Function span with the mark
// included. Unlisted capitalised names such as Path become types. descriptor_de does not hand out
// this record, so its users must name it directly.
constinit const Descriptor RUST = Descriptor{
    .bloque_abre = "/*",
    .bloque_cierra = "*/",
    .palabras_clave = kRUST_palabras,
    .tipos = kRUST_tipos,
    .constantes = kRUST_constantes,
    .comentarios_linea = kRUST_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"!",
    .extra_inicio = U"",
    .decoradores = U"",
    .comillas_triples = false,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = true,
    .directivas = false,
};

// The capital rule is off: a bare Foo is an Identifier and Foo( a Function. Triple strings work
// with both quote characters, and @property is a Function span. A prefix such as f in f"x" is read
// as a separate Identifier before the string. descriptor_de has no case for this record either.
constinit const Descriptor PYTHON = Descriptor{
    .bloque_abre = std::nullopt,
    .bloque_cierra = "",
    .palabras_clave = kPYTHON_palabras,
    .tipos = kPYTHON_tipos,
    .constantes = kPYTHON_constantes,
    .comentarios_linea = kPYTHON_lineas,
    .comillas = U"\"'",
    .extra_cuerpo = U"",
    .extra_inicio = U"",
    .decoradores = U"@",
    .comillas_triples = true,
    .sin_mayusculas = false,
    .mayuscula_es_tipo = false,
    .directivas = false,
};

}  // namespace fendrix_widget_text_editor_core::sintaxis

// Languages from file names and from the names of code cells.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"

namespace fendrix_widget_text_editor_core::highlight {

namespace {

// The views point at string literals, which live as long as the program.
struct Names {
  Language language;
  std::vector<std::string_view> names;
};

// Built once, on the first call, and shared by cell names and file extensions. Entries have to be
// lower case, because the lookup lowers its input and compares exactly. Rows are searched from the
// top, so a name entered twice would give the upper row's language.
const std::vector<Names>& cell_names() {
  static const std::vector<Names> table = {
    {Language::Rust, {"rs", "rust"}},
    {Language::Python, {"bazel", "bzl", "gyp", "py", "pyi", "python", "pyw", "star"}},
    {Language::Wat, {"wasm", "wat"}},
    {Language::Js, {"cjs", "javascript", "js", "jsx", "mjs"}},
    {Language::Ts, {"cts", "mts", "ts", "tsx", "typescript"}},
    {Language::Go, {"go"}},
    {Language::C, {"c", "h", "m", "mm"}},
    {Language::Cpp, {"c++", "cc", "comp", "cpp", "cu", "cxx", "frag", "glsl", "hh", "hlsl", "hpp", "hxx", "metal",
                    "vert", "wgsl"}},
    {Language::Java, {"java"}},
    {Language::Kotlin, {"kotlin", "kt", "kts"}},
    {Language::Ruby, {"rb", "ruby"}},
    {Language::Php, {"php"}},
    {Language::Swift, {"swift"}},
    {Language::Lua, {"lua"}},
    {Language::Zig, {"zig"}},
    {Language::Haskell, {"haskell", "hs"}},
    {Language::Shell, {"bash", "fish", "ksh", "nu", "sh", "shell", "zsh"}},
    {Language::Sql, {"sql"}},
    {Language::Rhai, {"rhai"}},
    {Language::Json, {"json", "jsonc"}},
    {Language::Ron, {"ron"}},
    {Language::Toml, {"lock", "toml"}},
    {Language::Ini, {"cfg", "conf", "desktop", "dockerignore", "editorconfig", "env", "gitignore", "ini", "npmrc",
                    "properties", "service"}},
    {Language::Yaml, {"yaml", "yml"}},
    {Language::Markdown, {"adoc", "asciidoc", "markdown", "md", "mdx", "org"}},
    {Language::Html, {"astro", "ejs", "erb", "hbs", "htm", "html", "j2", "jinja", "jinja2", "liquid", "mustache",
                    "svelte", "tmpl", "twig", "vue"}},
    {Language::Xml, {"csproj", "gradle.kts", "plist", "storyboard", "svg", "ui", "xaml", "xhtml", "xml"}},
    {Language::Css, {"css", "less", "sass", "scss", "styl"}},
    {Language::Diff, {"diff", "patch"}},
    {Language::CSharp, {"cs", "csx"}},
    {Language::Scala, {"sc", "scala"}},
    {Language::Dart, {"dart"}},
    {Language::Nim, {"nim", "nimble", "nims"}},
    {Language::Elixir, {"eex", "ex", "exs", "heex"}},
    {Language::Erlang, {"erl", "hrl"}},
    {Language::Clojure, {"clj", "cljc", "cljs", "edn"}},
    {Language::R, {"r"}},
    {Language::Perl, {"perl", "pl", "pm"}},
    {Language::Julia, {"jl"}},
    {Language::OCaml, {"ml", "mli"}},
    {Language::Elisp, {"el", "elisp"}},
    {Language::VimScript, {"vim", "vimrc"}},
    {Language::Asm, {"asm", "nasm", "s"}},
    {Language::PowerShell, {"ps1", "psd1", "psm1"}},
    {Language::Batch, {"bat", "cmd"}},
    {Language::Make, {"just", "mak", "make", "mk"}},
    {Language::CMake, {"cmake"}},
    {Language::Dockerfile, {"containerfile", "dockerfile"}},
    {Language::Nix, {"nix"}},
    {Language::Terraform, {"hcl", "tf", "tfvars"}},
    {Language::Protobuf, {"proto"}},
    {Language::GraphQL, {"gql", "graphql"}},
    {Language::TeX, {"bib", "cls", "sty", "tex"}},
    {Language::Groovy, {"gradle", "groovy"}},
    {Language::Crystal, {"cr"}},
  };
  return table;
}

// The length of "containerfile", the longest name in the table. A longer entry needs a larger
// value here, or from_cell_language would turn it away before the search.
constexpr std::size_t kLongestCellName = 13;

// Changes only A to Z; other bytes, including those of multi-byte UTF-8 characters, stay as they
// are.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool one_of(std::string_view s, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list) {
    if (s == x) return true;
  }
  return false;
}

}  // namespace

// Ignores ASCII case and gives Text for an empty, overlong or unknown name. The length test comes
// first, so a long input is neither copied nor compared.
Language from_cell_language(std::string_view name) {
  if (name.empty() || name.size() > kLongestCellName) return Language::Text;
  const std::string n = ascii_lower(name);
  for (const Names& row : cell_names()) {
    for (std::string_view x : row.names) {
      if (x == n) return row.language;
    }
  }
  return Language::Text;
}

// Tries whole names and stems before the extension, because the extension alone would miss them:
// "CMakeLists.txt" would be looked up as "txt" and end as Text. Expects a bare file name, since a
// directory in front would defeat the exact comparisons.
Language from_file_name(std::string_view file) {
  const std::string name = ascii_lower(file);
  // The part before the first dot, or the whole name without one. It lets "Dockerfile.dev" and
  // "Makefile.am" match, and is empty for a name such as ".env". It views name, so name has to
  // stay unchanged.
  const std::string_view stem = std::string_view(name).substr(0, name.find('.'));
  // "justfile" and "rakefile" count only as whole names, the other two also as stems.
  if (one_of(name, {"gnumakefile", "makefile", "justfile", "rakefile"}) || one_of(stem, {"gnumakefile", "makefile"})) {
    return Language::Make;
  }
  if (one_of(name, {"containerfile", "dockerfile"}) || one_of(stem, {"containerfile", "dockerfile"})) {
    return Language::Dockerfile;
  }
  // These need their own test because a leading dot does not start an extension below: ".env"
  // would be looked up with its dot, while the table holds "env".
  if (one_of(name, {".env", ".npmrc", ".gitignore", ".gitconfig", ".gitmodules", ".dockerignore", ".editorconfig"})) {
    return Language::Ini;
  }
  if (one_of(name, {".bashrc", ".zshrc", ".zshenv", ".profile", ".bash_profile", "pkgbuild", "apkbuild"})) {
    return Language::Shell;
  }
  if (name == "cmakelists.txt") return Language::CMake;
  const std::size_t dot = name.rfind('.');
  // Takes what follows the last dot, so "a.test.JS" gives "js". A name without a dot is looked up
  // whole, and one that ends in a dot gives an empty extension and so Text.
  const std::string_view ext =
      dot != std::string::npos && dot != 0 ? std::string_view(name).substr(dot + 1) : std::string_view(name);
  return from_cell_language(ext);
}

}  // namespace fendrix_widget_text_editor_core::highlight

/*
 * Loads a shader's two stage sources from the content folder and lists the uniforms they declare.
 * Loading needs both files readable and non-empty before it builds the object; construction then
 * scans both sources, so declares() can answer without a compiled program. The scan is purely
 * textual: it strips comments, cuts the rest into tokens and walks those for declarations, so a
 * uniform inside a disabled #if block is listed too.
 */
#include "engine/render/shader.h"

#include "engine/core/file_text.h"

namespace engine {
namespace {

bool readText(const std::filesystem::path& p, std::string& out) {
  std::string reason;
  return readFileText(p, out, reason) == FileText::Read && !out.empty();
}

bool isIdent(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)), vertex_(std::move(vertexSource)), fragment_(std::move(fragmentSource)) {
  // Scans the members because the parameters have been moved from; the vertex stage goes first,
  // which sets the order of uniforms().
  scanUniforms(vertex_);
  scanUniforms(fragment_);
}

std::shared_ptr<Shader> Shader::load(const std::filesystem::path& contentRoot, std::string_view name,
                                     std::string* error) {
  std::string vs, fs;
  const std::filesystem::path base = contentRoot / std::filesystem::path(std::string(name));
  // The suffix is appended rather than set as an extension, so a name such as "a.b" gives
  // "a.b.vert", not "a.vert".
  const auto vp = std::filesystem::path(base.string() + ".vert"), fp = std::filesystem::path(base.string() + ".frag");
  if (!readText(vp, vs)) {
    if (error) *error = "cannot read " + vp.string();
    return nullptr;
  }
  if (!readText(fp, fs)) {
    if (error) *error = "cannot read " + fp.string();
    return nullptr;
  }
  return std::make_shared<Shader>(std::string(name), std::move(vs), std::move(fs));
}

bool Shader::declares(std::string_view uniform) const {
  for (const auto& u : uniforms_)
    if (u.name == uniform) return true;
  return false;
}

// Finds "uniform [precision] TYPE NAME[, NAME...];" outside comments.
void Shader::scanUniforms(const std::string& src) {
  std::string clean;
  clean.reserve(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
      clean += '\n';
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      // Stops on the closing slash, which the loop's ++i then passes; an unterminated comment
      // swallows the rest of the source.
      i = end == std::string::npos ? src.size() : end + 1;
      clean += ' ';
    } else {
      clean += src[i];
    }
  }
  std::vector<std::string> toks;
  // Tokenise into identifiers and single punctuation marks.
  for (std::size_t i = 0; i < clean.size();) {
    if (isIdent(clean[i])) {
      std::size_t j = i;
      while (j < clean.size() && isIdent(clean[j])) ++j;
      toks.push_back(clean.substr(i, j - i));
      i = j;
    } else {
      if (clean[i] == ';' || clean[i] == ',' || clean[i] == '[') toks.emplace_back(1, clean[i]);
      ++i;
    }
  }
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i] != "uniform") continue;
    std::size_t j = i + 1;
    if (j < toks.size() && (toks[j] == "lowp" || toks[j] == "mediump" || toks[j] == "highp")) ++j;
    if (j + 1 >= toks.size()) break;
    const std::string type = toks[j++];
    while (j < toks.size() && toks[j] != ";") {
      // The digit test drops array sizes: "uniform vec4 c[4];" records c and passes over 4.
      if (toks[j] != "," && toks[j] != "[" && isIdent(toks[j][0]) && !(toks[j][0] >= '0' && toks[j][0] <= '9')) {
        bool seen = false;
        for (const auto& u : uniforms_) seen = seen || u.name == toks[j];
        // A uniform declared in both stages is listed once, with the type seen first.
        if (!seen) uniforms_.push_back({type, toks[j]});
      }
      ++j;
    }
    i = j;
  }
}

}  // namespace engine

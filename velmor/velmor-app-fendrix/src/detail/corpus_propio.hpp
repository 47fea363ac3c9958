#pragma once
// The vocabulary step over any document (internal): con_vocabulario is this
// over the built-in one, and the tests hand it one that does not parse.
#include <string_view>

#include "velmor_corpus/corpus.hpp"

namespace velmor_app_fendrix::corpus_propio::detail {

velmor_corpus::Corpus con_vocabulario_de(velmor_corpus::Corpus corpus, std::string_view documento);

// The built-in "vocabulario.ron", embedded when the program is built.
std::string_view vocabulario();

}  // namespace velmor_app_fendrix::corpus_propio::detail

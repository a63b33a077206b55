// The chart-file scanner class zntFlexLexer (generated from lex.znt.l).
// Include this header, never <FlexLexer.h> directly, to get the class.
#pragma once

#include <iostream>

#undef yyFlexLexer
#define yyFlexLexer zntFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer

// A chart for the verifier's tests.
#pragma once

#include <string>

namespace verify_support {

// Two components in lockstep on "go": A0/A1 and B0/B1. A0 leaves on "go"
// (priority 0); `conflict` (A0 or A1) has two weak transitions on the local
// L at priority 1, which the determinism check reports as overlapping.
// `emitter` is the star whose actions emit L: from B1, L is present only
// while A1 is current (or in the instant A0 leaves on "go"), so an overlap
// in A0 is never reached; from B0, it is reached in the second instant.
inline std::string lockstep(const std::string &emitter, const std::string &conflict = "A0") {
  const std::string b0 = emitter == "B0" ? "0" : "", b1 = emitter == "B1" ? "0" : "";
  const std::string from = conflict == "A0" ? "0" : "1";
  return "Name: lockstep : synccharts_model:;\n\nType:\npure\n;\n\nInput:\ngo: pure\n;\n\n"
         "Sensor:\n;\n\nOutput:\n;\n\nLocal:\nL: pure\n;\n\nVariable:\n;\n\nRun:\n;\n\n"
         "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n\"emit L\"\n;\n\nStar:\n"
         "NS: \"A0\" 3 2 : -1 :  ,\nNS: \"A1\" 6 2 : -1 :  ,\n"
         "NS: \"B0\" 3 5 : -1 : " + b0 + " ,\nNS: \"B1\" 6 5 : -1 : " + b1 + " \n;\n\n"
         "Transition:\n"
         "From: -1 To: 0 Type: 1 By: : 1.5 1.5 0 \"\" / ,\n"
         "From: 0 To: 1 Type: 1 By: : 4.5 1.5 0 \"go\" / ,\n"
         "From: " + from + " To: 1 Type: 0 By: : 4.5 1.0 1 \"L\" / ,\n"
         "From: " + from + " To: 0 Type: 0 By: : 3.0 1.0 1 \"L\" / ,\n"
         "From: 1 To: 0 Type: 1 By: : 4.5 2.5 0 \"go\" / ,\n"
         "From: -1 To: 2 Type: 1 By: : 1.5 4.5 0 \"\" / ,\n"
         "From: 2 To: 3 Type: 1 By: : 4.5 4.5 0 \"go\" / ,\n"
         "From: 3 To: 2 Type: 1 By: : 4.5 5.5 0 \"go\" / \n;\n";
}

}  // namespace verify_support

namespace verify_support {

// A chart whose star W runs sub.znt (module Sub, its input g renamed to go,
// its output o to O): Sub goes from X to the final star Y on g, emitting o,
// and never takes its transition to Z; `twice` names a second star X in Sub.
// W's normal termination leaves for V as soon as Sub has terminated.
inline std::string outer() {
  return "Name: outer : synccharts_model:;\n\nType:\npure\n;\n\nInput:\ngo: pure\n;\n\n"
         "Sensor:\n;\n\nOutput:\nO: pure\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n"
         "\".\": sub: Sub: \nInput:\ng: pure;\nSensor:\n;\nOutput:\no: pure;\n\n;\n\n"
         "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n"
         "NS: \"W\" 3 3 : 0 \"go\\g,O\\o\" :  ,\nNS: \"V\" 8 3 : -1 :  \n;\n\n"
         "Transition:\n"
         "From: -1 To: 0 Type: 1 By: : 1.5 2.5 0 \"\" / ,\n"
         "From: 0 To: 1 Type: 3 By: : 5.5 2.5 0 \"\" / \n;\n";
}

inline std::string sub(bool twice = false) {
  return "Name: Sub : synccharts_model:;\n\nType:\npure\n;\n\nInput:\ng: pure\n;\n\n"
         "Sensor:\n;\n\nOutput:\no: pure\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\n"
         "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n\"emit o\"\n;\n\nStar:\n"
         "NS: \"X\" 3 3 : -1 :  ,\nFS: \"Y\" 8 3 : -1 : 0 ,\n"
         "NS: \"" + std::string(twice ? "X" : "Z") + "\" 8 6 : -1 :  \n;\n\n"
         "Transition:\n"
         "From: -1 To: 0 Type: 1 By: : 1.5 2.5 0 \"\" / ,\n"
         "From: 0 To: 1 Type: 1 By: : 5.5 2.5 0 \"g\" / ,\n"
         "From: 0 To: 2 Type: 1 By: : 5.5 5.5 1 \"0\" / \n;\n";
}

}  // namespace verify_support

#!/usr/bin/env python3
"""Writes charts for the determinism check benchmarks and reference tests.

  gen_check_chart.py random SEED STARS TRANSITIONS INPUTS DEPTH [MODEL] > chart.znt
  gen_check_chart.py pairs N > chart.znt

random: STARS stars with TRANSITIONS outgoing transitions each, conditions
drawn at random to DEPTH over INPUTS inputs x0, x1, ...; priorities are a
mix of Default, none and explicit levels. MODEL is basic (default),
parallel or synccharts.
pairs: a basic automaton whose first star leaves on the single condition
"x0 and y0 or ... or xN-1 and yN-1" (inputs declared x0..xN-1 then
y0..yN-1).
"""
import random
import sys

MODELS = {"basic": "basic_model:", "parallel": "par_automata_model:",
          "synccharts": "synccharts_model:"}


def chart(model, inputs, stars, transitions):
    typed = "boolean" if model == "synccharts" else "bool"
    kind = " Type: 0" if model == "synccharts" else ""
    out = ["Name: g : %s;\n\nType:\n%s\n;\n\nInput:\n" % (MODELS[model], typed)]
    out.append(",\n".join("%s: %s" % (name, typed) for name in inputs))
    out.append("\n;\n\nSensor:\n;\n\nOutput:\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\n"
               "Function:\n;\n\nConstant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n")
    out.append(",\n".join('NS: "s%d" %d 1 : -1 :  ' % (i, 2 + 3 * i) for i in range(stars)))
    out.append("\n;\n\nTransition:\n")
    lines = ['From: -1 To: 0%s By: 0,0 : 0.5 0.5 0 "" / ' % kind]
    for source, target, priority, condition in transitions:
        lines.append('From: %d To: %d%s By: : 1 1 %d "%s" / ' %
                     (source, target, kind, priority, condition))
    out.append(",\n".join(lines))
    out.append("\n;\n")
    return "".join(out)


def random_condition(rng, inputs, depth):
    if depth == 0 or rng.random() < 0.2:
        name = rng.choice(inputs)
        return ("not " + name) if rng.random() < 0.4 else name
    op = rng.choice(["and", "or", "and", "or", "xor"])
    left = random_condition(rng, inputs, depth - 1)
    right = random_condition(rng, inputs, depth - 1)
    text = "(%s %s %s)" % (left, op, right)
    return ("not " + text) if rng.random() < 0.15 else text


def random_chart(seed, stars, per_star, inputs_count, depth, model="basic"):
    rng = random.Random(seed)
    inputs = ["x%d" % i for i in range(inputs_count)]
    transitions = []
    for s in range(stars):
        for _ in range(per_star):
            priority = rng.choice([-1, -1, 0, 0, 1, 2, 3])
            transitions.append((s, rng.randrange(stars), priority,
                                random_condition(rng, inputs, depth)))
    return chart(model, inputs, stars, transitions)


def pairs_chart(n):
    inputs = ["x%d" % i for i in range(n)] + ["y%d" % i for i in range(n)]
    condition = " or ".join("x%d and y%d" % (i, i) for i in range(n))
    return chart("basic", inputs, 2, [(0, 1, 0, condition), (1, 1, 0, "1")])


def main(argv):
    if len(argv) >= 6 and argv[0] == "random":
        model = argv[6] if len(argv) > 6 else "basic"
        sys.stdout.write(random_chart(int(argv[1]), int(argv[2]), int(argv[3]), int(argv[4]),
                                      int(argv[5]), model))
    elif len(argv) == 2 and argv[0] == "pairs":
        sys.stdout.write(pairs_chart(int(argv[1])))
    else:
        sys.stderr.write(__doc__)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes synth_matrixing_x87.h: the 32-point matrixing of the synthesis as one straight x87
program. The arithmetic is the fast factorisation of synth_matrixing.cpp, operation for
operation (same operands, same order, every intermediate kept in extended precision), so the
results are the same to the bit; only the schedule differs. The compiler keeps few of the
transform's intermediates on the eight-register stack and sends the rest through memory; here
a scheduler follows the data flow, keeps values on the stack while they have uses close by and
spills the one used furthest ahead, as an exact pair (or not at all when it can be read again
from the inputs or the coefficient table).

Usage: gen_synth_matrixing.py > synth_matrixing_x87.h
"""
import sys

# ---- the data flow --------------------------------------------------------------------------

nodes = []  # (kind, a, b, info): kind 'in' (sample k), 'coef' (table index), 'add', 'sub', 'mul'


def node(kind, a=None, b=None, info=None):
    nodes.append((kind, a, b, info))
    return len(nodes) - 1


def add(a, b):
    return node('add', a, b)


def sub(a, b):
    return node('sub', a, b)


def mul(a, b):
    return node('mul', a, b)


coef_cache = {}


def coef(index):
    # One node per table entry: a coefficient used twice close together stays on the stack.
    if index not in coef_cache:
        coef_cache[index] = node('coef', info=index)
    return coef_cache[index]


def cos_offset(n):
    return {32: 0, 16: 16, 8: 24, 4: 28, 2: 30}[n]


def output_offset(n, stride, i):
    if n == 4:
        return i * stride
    if i % 2 == 0:
        return output_offset(n // 2, stride, i // 2)
    return (n - 1) * stride + output_offset(n // 2, -stride, i // 2)


samples = [node('in', info=k) for k in range(32)]
t = [None] * 32  # the 32-point view of synth_matrixing.cpp, as nodes


class view:
    def __init__(self, base, stride):
        self.base, self.stride = base, stride

    def __getitem__(self, i):
        return t[self.base + i * self.stride]

    def __setitem__(self, i, value):
        t[self.base + i * self.stride] = value

    def shifted(self, i, stride):
        return view(self.base + i * self.stride, stride)


def dct4(x0, x1, x2, x3):
    c4 = cos_offset(4)
    c2 = coef(cos_offset(2))
    a0, a1 = add(x0, x3), add(x1, x2)
    b0 = mul(sub(x0, x3), coef(c4))
    b1 = mul(sub(x1, x2), coef(c4 + 1))
    odd1 = mul(sub(b0, b1), c2)
    y0 = add(a0, a1)
    y2 = mul(sub(a0, a1), c2)
    y1 = add(add(b0, b1), odd1)
    return y0, y1, y2, odd1


def dct8(v):
    c8 = cos_offset(8)
    s, d = [], []
    for k in range(4):
        low, high = v[k], v[7 - k]
        s.append(add(low, high))
        d.append(mul(sub(low, high), coef(c8 + k)))
    y = dct4(*s)
    for i in range(4):
        v[i] = y[i]
    o0, o1, o2, o3 = dct4(*d)
    v[7] = add(o0, o1)
    v[6] = add(o1, o2)
    v[5] = add(o2, o3)
    v[4] = o3


def dct16_halves(v):
    odd = v.shifted(15, -v.stride)
    dct8(v)
    dct8(odd)
    for i in range(7):
        a = odd.base + output_offset(8, odd.stride, i) * 1
        b = odd.base + output_offset(8, odd.stride, i + 1)
        t[a] = add(t[a], t[b])


c32, c16 = cos_offset(32), cos_offset(16)
for k in range(8):
    a, b = samples[k], samples[31 - k]
    even_k, odd_k = add(a, b), mul(sub(a, b), coef(c32 + k))
    c, d = samples[15 - k], samples[16 + k]
    even_m, odd_m = add(c, d), mul(sub(c, d), coef(c32 + 15 - k))
    t[k] = add(even_k, even_m)
    c16k = coef(c16 + k)
    t[15 - k] = mul(sub(even_k, even_m), c16k)
    t[31 - k] = add(odd_k, odd_m)
    t[31 - (15 - k)] = mul(sub(odd_k, odd_m), c16k)

dct16_halves(view(0, 1))
dct16_halves(view(31, -1))


def even_out(i):
    return t[output_offset(16, 1, i)]


def odd_out(i):
    o = lambda j: t[31 + output_offset(16, -1, j)]
    return o(15) if i == 15 else add(o(i), o(i + 1))


def x_out(index):
    return odd_out(index >> 1) if index & 1 else even_out(index >> 1)


stores = []  # (node, 'low' or 'high', row)
x_nodes = {}
for index in range(32):
    x_nodes[index] = x_out(index)
for i in range(16):
    stores.append((x_nodes[16 + i], 'low', i))
for j in range(17):
    stores.append((x_nodes[16 - j], 'high', j))

# ---- scheduling -----------------------------------------------------------------------------

# Uses of every node, and the stores that hang on it.
users = {n: [] for n in range(len(nodes))}
for n, (kind, a, b, _) in enumerate(nodes):
    if kind in ('add', 'sub', 'mul'):
        users[a].append(n)
        users[b].append(n)
stores_of = {}
for s in stores:
    stores_of.setdefault(s[0], []).append(s)
needed = set()


def mark(n):
    if n in needed:
        return
    needed.add(n)
    kind, a, b, _ = nodes[n]
    if kind in ('add', 'sub', 'mul'):
        mark(a)
        mark(b)


for s in stores:
    mark(s[0])

# Evaluation order: a list schedule. Among the operations whose operands are known, take the
# one that needs the fewest values brought onto the stack and frees the most (its operands' last
# use), then the earliest in program order; the stack is tracked roughly (eight values, the
# least recently used one leaves first).
def schedule():
    remaining = {n: sum(1 for u in users[n] if u in needed) for n in needed}
    computed = set(n for n in needed if nodes[n][0] in ('in', 'coef'))
    ready = set(n for n in needed if nodes[n][0] in ('add', 'sub', 'mul') and
                nodes[n][1] in computed and nodes[n][2] in computed)
    regs = []  # most recent first
    result = []
    while ready:
        def key(n):
            _, a, b, _ = nodes[n]
            loads = sum(1 for x in (a, b) if x not in regs)
            kills = sum(1 for x in (a, b) if remaining[x] == 1)
            return (loads - kills, loads, n)
        n = min(ready, key=key)
        ready.remove(n)
        result.append(n)
        _, a, b, _ = nodes[n]
        for x in (a, b):
            remaining[x] -= 1
            if x in regs:
                regs.remove(x)
            if remaining[x] > 0:
                regs.insert(0, x)
        regs.insert(0, n)
        del regs[7:]
        computed.add(n)
        for u in users[n]:
            if u in needed and u not in computed and u not in ready:
                _, ua, ub, _ = nodes[u]
                if ua in computed and ub in computed:
                    ready.add(u)
    return result


order = schedule()

# Position of every use in the order, for choosing what to spill.
use_times = {n: [] for n in range(len(nodes))}
for time, n in enumerate(order):
    kind, a, b, _ = nodes[n]
    use_times[a].append(time)
    use_times[b].append(time)
for n, ss in stores_of.items():
    use_times[n].append(order.index(n))  # stored right after it is computed

# ---- x87 code -------------------------------------------------------------------------------

code = []
stack = []  # node ids, stack[0] = st(0)
spilled = {}  # node -> spill slot
free_slots = []
slot_count = [0]


def emit(line):
    code.append(line)


def pos(n):
    return stack.index(n)


def next_use(n, now):
    for u in use_times[n]:
        if u > now:
            return u
    return None


def rematerialisable(n):
    return nodes[n][0] in ('in', 'coef')


def to_top(n):
    i = pos(n)
    if i != 0:
        emit(f'fxch %%st({i})')
        stack[0], stack[i] = stack[i], stack[0]


def pop_top():
    emit('fstp %%st(0)')
    stack.pop(0)


def spill(now, keep):
    candidates = [n for n in stack if n not in keep]

    def cost(n):
        nu = next_use(n, now)
        if nu is None:
            return (0, 0)
        return (1, -(nu - now) * (3 if rematerialisable(n) else 1))

    victim = min(candidates, key=cost)
    to_top(victim)
    if next_use(victim, now) is None or rematerialisable(victim):
        pop_top()
        return
    slot = free_slots.pop() if free_slots else slot_count[0]
    if slot == slot_count[0]:
        slot_count[0] += 1
    spilled[victim] = slot
    emit(f'fstl {16 * slot}(%[spill])')
    emit(f'fsubrl {16 * slot}(%[spill])')
    emit(f'fstpl {16 * slot + 8}(%[spill])')
    stack.pop(0)


def load(n, now, keep):
    if len(stack) == 8:
        spill(now, keep)
    kind, _, _, info = nodes[n]
    if kind == 'in':
        emit(f'fldt ({info}*EXT)(%[in])')
    elif kind == 'coef':
        emit(f'fldl {16 * info}(%[cos])')
        emit(f'fsubl {16 * info + 8}(%[cos])')
    else:
        slot = spilled.pop(n)
        emit(f'fldl {16 * slot}(%[spill])')
        emit(f'fsubl {16 * slot + 8}(%[spill])')
        free_slots.append(slot)
    stack.insert(0, n)


def dies(n, now):
    return next_use(n, now) is None


OPS = {'add': 'fadd', 'mul': 'fmul'}


def compute(n, now):
    kind, a, b, _ = nodes[n]
    for operand in (a, b):
        if operand not in stack:
            load(operand, now, {a, b})
    if a == b:
        raise SystemExit('operand used twice')
    a_dies, b_dies = dies(a, now), dies(b, now)
    if not a_dies and not b_dies:
        # Copy one to the top; the result replaces the copy.
        if len(stack) == 8:
            spill(now, {a, b})
        emit(f'fld %%st({pos(a)})')
        stack.insert(0, ('copy', a))
        j = pos(b)
        emit(op_to_top(kind, top_is_left=True, j=j))
        stack[0] = n
        return
    # x: the operand on top (a dying one), y: the other.
    if a_dies and b_dies:
        x = a if pos(a) <= pos(b) else b
        to_top(x)
        y = b if x == a else a
        j = pos(y)
        emit(op_pop(kind, top_is_left=(x == a), j=j))
        stack.pop(0)
        stack[j - 1] = n
        return
    x = a if a_dies else b
    y = b if x == a else a
    if pos(y) == 0:
        # The value that lives on is on top: the result takes the dying one's place.
        j = pos(x)
        emit(op_into(kind, top_is_left=(y == a), j=j))
        stack[j] = n
        return
    to_top(x)
    j = pos(y)
    emit(op_to_top(kind, top_is_left=(x == a), j=j))
    stack[0] = n


def op_to_top(kind, top_is_left, j):
    # st(0) = st(0) op st(j), or st(j) op st(0) for a subtraction whose left operand is st(j).
    if kind == 'sub':
        return f'fsub %%st({j}), %%st' if top_is_left else f'fsubr %%st({j}), %%st'
    return f'{OPS[kind]} %%st({j}), %%st'


# With st(j) as the destination GNU as reads the subtractions the other way round:
# "fsub %st, %st(j)" is st(j) = st(0) - st(j), "fsubr %st, %st(j)" is st(j) = st(j) - st(0),
# and the same for their popping forms.
def op_into(kind, top_is_left, j):
    # st(j) = st(0) op st(j) when the top is the left operand, else st(j) op st(0).
    if kind == 'sub':
        return f'fsub %%st, %%st({j})' if top_is_left else f'fsubr %%st, %%st({j})'
    return f'{OPS[kind]} %%st, %%st({j})'


def op_pop(kind, top_is_left, j):
    # As op_into, popping st(0).
    if kind == 'sub':
        return f'fsubp %%st, %%st({j})' if top_is_left else f'fsubrp %%st, %%st({j})'
    return f'{OPS[kind]}p %%st, %%st({j})'


def store_outputs(n, now):
    targets = stores_of.get(n, [])
    for k, (node_id, area, row) in enumerate(targets):
        last = k == len(targets) - 1 and dies(n, now)
        if not last:
            if len(stack) == 8:
                spill(now, {n})
            emit(f'fld %%st({pos(n)})')
            stack.insert(0, ('copy', n))
        else:
            to_top(n)
        emit(f'fstpt ({16 * row}*EXT)(%[{area}])')
        stack.pop(0)


for now, n in enumerate(order):
    compute(n, now)
    store_outputs(n, now)
    # Values whose last use has passed leave the stack.
    for v in list(stack):
        if v in stack and dies(v, now) and not isinstance(v, tuple) and v != n:
            to_top(v)
            pop_top()
    if n in stack and dies(n, now) and not stores_of.get(n):
        to_top(n)
        pop_top()

assert not stack, stack

# ---- output ---------------------------------------------------------------------------------

out = sys.stdout
out.write('// Generated by gen_synth_matrixing.py: do not edit.\n')
out.write(f'// {len(code)} x87 instructions; {slot_count[0]} spill slots (exact pairs).\n')
out.write('#pragma once\n\n')
out.write(f'constexpr int synth_matrixing_spill_slots = {slot_count[0]};\n\n')
out.write('// Operands: in (32 samples), low and high (the bank rows, 16 values apart), cos (the\n')
out.write('// coefficient pairs), spill (the slots); EXT is the byte size of an extended value.\n')
out.write('#define SYNTH_MATRIXING_X87 \\\n')
for line in code:
    line = line.replace('EXT', '" SYNTH_EXT "')
    out.write(f'  "{line}\\n\\t" \\\n')
out.write('  ""\n')

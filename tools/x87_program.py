"""Straight-line x87 programs from a data flow: used by gen_x87_programs.py.

A program is a list of nodes: values loaded from memory (an 80-bit value, or an exact pair from
a table), and additions, subtractions and multiplications of two earlier nodes, each rounded to
extended precision as the x87 does. Stores write a node to memory as an 80-bit value, or as an
exact pair into the slots behind the spill slots (OUT in the code is their byte offset). The
scheduler picks an evaluation order; the allocator keeps values on the eight-register stack,
spills the one used furthest ahead when it runs full (as an exact pair, or not at all when it
can be loaded again from where it came from), and writes the program as GNU assembler lines.
Every operation keeps its operands and their order, so the results are those of the same
operations done one by one, to the bit.
"""
import random

ARITHMETIC = ('add', 'sub', 'mul')


def load_pair(value, excess):
    """Loads the exact pair at these two addresses: its value less its excess."""
    return [f'fldl {value}', f'fsubl {excess}']


def store_pair_popping(value, excess):
    """Stores st(0) as an exact pair at these two addresses and pops it."""
    return [f'fstl {value}', f'fsubrl {value}', f'fstpl {excess}']


def spill_slot(slot):
    """The two addresses of a spill slot."""
    return f'{16 * slot}(%[spill])', f'{16 * slot + 8}(%[spill])'


class Program:
    def __init__(self):
        self.nodes = []  # (kind, a, b, load instructions)
        self.stores = []  # (node, store instruction)
        self.loads = {}

    def load(self, *instructions):
        """A value loaded by these instructions (one node per distinct load)."""
        if instructions not in self.loads:
            self.nodes.append(('load', None, None, list(instructions)))
            self.loads[instructions] = len(self.nodes) - 1
        return self.loads[instructions]

    def extended(self, address):
        return self.load(f'fldt {address}')

    def pair(self, address, excess_address):
        return self.load(*load_pair(address, excess_address))

    def op(self, kind, a, b):
        self.nodes.append((kind, a, b, None))
        return len(self.nodes) - 1

    def add(self, a, b):
        return self.op('add', a, b)

    def sub(self, a, b):
        return self.op('sub', a, b)

    def mul(self, a, b):
        return self.op('mul', a, b)

    def store(self, n, address):
        self.stores.append((n, [f'fstpt {address}']))

    def store_pair(self, n, k):
        """Node n as an exact pair into output slot k behind the spill slots."""
        self.stores.append((n, store_pair_popping(f'(OUT+{16 * k})(%[spill])', f'(OUT+{16 * k + 8})(%[spill])')))


class Allocator:
    """The x87 program of one evaluation order."""

    def __init__(self, program, order, reach):
        self.p = program
        self.reach = reach
        self.nodes = program.nodes
        self.code, self.stack, self.spilled, self.free_slots, self.slots = [], [], {}, [], 0
        self.stores_of = {}
        for n, instruction in program.stores:
            self.stores_of.setdefault(n, []).append(instruction)
        self.use_times = {n: [] for n in range(len(self.nodes))}
        for time, n in enumerate(order):
            _, a, b, _ = self.nodes[n]
            self.use_times[a].append(time)
            self.use_times[b].append(time)
        for time, n in enumerate(order):
            if n in self.stores_of:
                self.use_times[n].append(time)  # stored right after it is computed
        for now, n in enumerate(order):
            self.compute(n, now)
            self.store_outputs(n, now)
        assert not self.stack, self.stack

    def emit(self, line):
        self.code.append(line)

    def pos(self, n):
        return self.stack.index(n)

    def next_use(self, n, now):
        for u in self.use_times[n]:
            if u > now:
                return u
        return None

    def dies(self, n, now):
        # A value that can be loaded again is let go unless its next use is close.
        nu = self.next_use(n, now)
        return nu is None or (self.loadable(n) and nu - now > self.reach)

    def loadable(self, n):
        return self.nodes[n][0] == 'load'

    def to_top(self, n):
        i = self.pos(n)
        if i != 0:
            self.emit(f'fxch %%st({i})')
            self.stack[0], self.stack[i] = self.stack[i], self.stack[0]

    def spill(self, now, keep):
        candidates = [n for n in self.stack if n not in keep]

        def cost(n):
            nu = self.next_use(n, now)
            if nu is None:
                return (0, 0)
            return (1, -(nu - now) * (3 if self.loadable(n) else 1))

        victim = min(candidates, key=cost)
        self.to_top(victim)
        self.stack.pop(0)
        if self.next_use(victim, now) is None or self.loadable(victim):
            self.emit('fstp %%st(0)')
            return
        slot = self.free_slots.pop() if self.free_slots else self.slots
        if slot == self.slots:
            self.slots += 1
        self.spilled[victim] = slot
        for line in store_pair_popping(*spill_slot(slot)):
            self.emit(line)

    def bring(self, n, now, keep):
        if len(self.stack) == 8:
            self.spill(now, keep)
        if self.loadable(n):
            for line in self.nodes[n][3]:
                self.emit(line)
        else:
            slot = self.spilled.pop(n)
            for line in load_pair(*spill_slot(slot)):
                self.emit(line)
            self.free_slots.append(slot)
        self.stack.insert(0, n)

    def compute(self, n, now):
        kind, a, b, _ = self.nodes[n]
        assert a != b
        for operand in (a, b):
            if operand not in self.stack:
                self.bring(operand, now, {a, b})
        a_dies, b_dies = self.dies(a, now), self.dies(b, now)
        if not a_dies and not b_dies:
            # Copy one to the top; the result replaces the copy.
            if len(self.stack) == 8:
                self.spill(now, {a, b})
            self.emit(f'fld %%st({self.pos(a)})')
            self.stack.insert(0, ('copy', a))
            self.emit(op_to_top(kind, True, self.pos(b)))
            self.stack[0] = n
            return
        if a_dies and b_dies:
            x = a if self.pos(a) <= self.pos(b) else b
            self.to_top(x)
            j = self.pos(b if x == a else a)
            self.emit(op_pop(kind, x == a, j))
            self.stack.pop(0)
            self.stack[j - 1] = n
            return
        x = a if a_dies else b
        y = b if x == a else a
        if self.pos(y) == 0:
            # The value that lives on is on top: the result takes the dying one's place.
            j = self.pos(x)
            self.emit(op_into(kind, y == a, j))
            self.stack[j] = n
            return
        self.to_top(x)
        self.emit(op_to_top(kind, x == a, self.pos(y)))
        self.stack[0] = n

    def store_outputs(self, n, now):
        targets = self.stores_of.get(n, [])
        for k, instruction in enumerate(targets):
            if k < len(targets) - 1 or not self.dies(n, now):
                if len(self.stack) == 8:
                    self.spill(now, {n})
                self.emit(f'fld %%st({self.pos(n)})')
                self.stack.insert(0, ('copy', n))
            else:
                self.to_top(n)
            for line in instruction:
                self.emit(line)
            self.stack.pop(0)


OPS = {'add': 'fadd', 'mul': 'fmul'}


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


def needed_nodes(p):
    needed = set()

    def mark(n):
        if n in needed:
            return
        needed.add(n)
        kind, a, b, _ = p.nodes[n]
        if kind in ARITHMETIC:
            mark(a)
            mark(b)

    for n, _ in p.stores:
        mark(n)
    return needed


def schedule(p, rng=None):
    """A list schedule. Among the operations whose operands are known, take the one that needs
    the fewest values brought onto the stack and frees the most (its operands' last use), then
    the earliest in program order; the stack is tracked roughly (the least recently used value
    leaves first)."""
    needed = needed_nodes(p)
    users = {n: [] for n in range(len(p.nodes))}
    for n in needed:
        kind, a, b, _ = p.nodes[n]
        if kind in ARITHMETIC:
            users[a].append(n)
            users[b].append(n)
    remaining = {n: len(users[n]) for n in needed}
    computed = set(n for n in needed if p.nodes[n][0] == 'load')
    ready = set(n for n in needed if p.nodes[n][0] in ARITHMETIC and
                p.nodes[n][1] in computed and p.nodes[n][2] in computed)
    regs = []  # most recent first
    result = []
    while ready:
        def key(n):
            _, a, b, _ = p.nodes[n]
            loads = sum(1 for x in (a, b) if x not in regs)
            kills = sum(1 for x in (a, b) if remaining[x] == 1)
            return (loads - kills + (rng.random() * 1.5 if rng else 0), loads, n)
        n = min(ready, key=key)
        ready.remove(n)
        result.append(n)
        _, a, b, _ = p.nodes[n]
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
            if u not in computed and u not in ready:
                _, ua, ub, _ = p.nodes[u]
                if ua in computed and ub in computed:
                    ready.add(u)
    return result


def cost(code):
    # An exchange of registers is nearly free; every other instruction counts.
    return sum(0.25 if line.startswith('fxch') else 1 for line in code)


def best_program(p, rounds):
    """The cheapest of the plain list schedule, a fixed series of perturbed ones and the order
    in which the operations were written."""
    rng = random.Random(1)
    needed = needed_nodes(p)
    program_order = [n for n in range(len(p.nodes)) if n in needed and p.nodes[n][0] in ARITHMETIC]
    best = None
    for attempt in range(rounds + 1):
        order = program_order if attempt == rounds else schedule(p, rng if attempt else None)
        for reach in (1, 2, 4, 8, 1000):
            a = Allocator(p, order, reach)
            if best is None or cost(a.code) < cost(best.code):
                best = a
    return best.code, best.slots


def header(name, code, slots, operands, generator):
    lines = [f'// Generated by {generator}: do not edit.',
             f'// {len(code)} x87 instructions; {slots} spill slots (exact pairs).',
             '#pragma once', '',
             f'constexpr int {name.lower()}_spill_slots = {slots};', '',
             f'// Operands: {operands}; spill (the slots). EXT is the byte size of an extended value.',
             f'#define {name.upper()}_X87 \\']
    for line in code:
        line = line.replace('EXT', '" X87_EXT "').replace('OUT', str(16 * slots))
        lines.append(f'  "{line}\\n\\t" \\')
    lines.append('  ""')
    return '\n'.join(lines) + '\n'

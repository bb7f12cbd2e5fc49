#!/usr/bin/python3
"""The scrollable view's drag scroller simulated from its rules, as ScrollableViewTest.cpp asks.
Reads a script from the file named by the only argument, one step a line:
  type N | rate R | rebound S | minimum X Y | offset X Y   the set-up
  press X Y T | release X Y T                             pointer at a point at T ms
  drag X Y                                                a move, its change applied
  pulse MS                                                a time pulse, its change applied
and prints the content offset "x y" after every drag and every pulse."""
import math
import sys

CLAMPED, ELASTIC, UNRESTRICTED = 0, 1, 2
FLT_MAX = 3.4028234663852886e38
DRAG_STEP, OVERSCROLL, FLICK_LIMIT = 10.0, 100.0, 300.0


class Scroller:
    def __init__(self):
        self.type, self.rate, self.rebound_time = CLAMPED, 0.5, 1.0
        self.pressed = self.inertia = self.rebounding = False
        self.press_time = 0
        self.press_point = self.last_point = (0.0, 0.0)
        self.velocity = [0.0, 0.0]
        self.deceleration = [0.0, 0.0]

    def bound_axis(self, minimum, current, change):
        limit = {CLAMPED: 0.0, ELASTIC: OVERSCROLL}.get(self.type, FLT_MAX)
        new = current + change
        if self.pressed or self.rebounding or self.type == UNRESTRICTED:
            if self.rebounding and current > 0:
                low, high = 0.0, limit
            elif self.rebounding and current < minimum:
                low, high = minimum - limit, minimum
            else:
                low, high = minimum - limit, limit
        else:
            low, high = minimum, 0.0
        return min(max(new, low), high) - current

    def bound(self, minimum, current, change):
        return [self.bound_axis(minimum[i], current[i], change[i]) for i in range(2)]

    def press(self, point, now):
        self.pressed = True
        self.press_point = self.last_point = point
        self.press_time = now
        self.velocity = [0.0, 0.0]

    def drag(self, point, minimum, current):
        if not self.pressed:
            return [0.0, 0.0]
        moved = (point[0] - self.last_point[0], point[1] - self.last_point[1])
        if math.hypot(*moved) < DRAG_STEP:
            return [0.0, 0.0]
        self.last_point = point
        return self.bound(minimum, current, moved)

    def release(self, point, now):
        self.pressed = False
        moved = (point[0] - self.press_point[0], point[1] - self.press_point[1])
        length = math.hypot(*moved)
        if length == 0:
            self.velocity, self.deceleration, self.inertia = [0.0, 0.0], [0.0, 0.0], False
            return
        if now - self.press_time >= FLICK_LIMIT:
            return
        self.inertia = True
        direction = [moved[0] / length, moved[1] / length]
        if 0.999 <= self.rate <= 1.001:
            self.velocity, self.deceleration = [0.0, 0.0], [0.0, 0.0]
        else:
            self.velocity = direction
            self.deceleration = [d * self.rate * 0.005 for d in direction]

    def pulse(self, elapsed, minimum, current):
        if not self.pressed and self.type == ELASTIC:
            out = any(current[i] > 0 or current[i] < minimum[i] for i in range(2))
            if out and not self.rebounding:
                target = [0.0 if current[i] > 0 else max(current[i], minimum[i]) for i in range(2)]
                distance = [target[i] - current[i] for i in range(2)]
                self.rebounding = True
                if self.rebound_time > 0:
                    self.velocity = [d * 0.001 / self.rebound_time for d in distance]
                else:
                    self.velocity = distance
            elif not out and self.rebounding:
                self.rebounding = self.inertia = False
        if not self.inertia and not self.rebounding:
            return [0.0, 0.0]
        displacement = [v * elapsed for v in self.velocity]
        if self.inertia and not self.rebounding:
            for i in range(2):
                slowed = self.velocity[i] - elapsed * self.deceleration[i]
                self.velocity[i] = slowed if slowed * self.velocity[i] > 0 else 0.0
        return self.bound(minimum, current, displacement)


def main():
    scroller = Scroller()
    minimum, current = [0.0, 0.0], [0.0, 0.0]
    with open(sys.argv[1]) as script:
        for line in script:
            word, *values = line.split()
            numbers = [float(v) for v in values]
            change = None
            if word == "type":
                scroller.type = int(numbers[0])
            elif word == "rate":
                scroller.rate = numbers[0]
            elif word == "rebound":
                scroller.rebound_time = numbers[0]
            elif word == "minimum":
                minimum = numbers
            elif word == "offset":
                current = numbers
            elif word == "press":
                scroller.press((numbers[0], numbers[1]), numbers[2])
            elif word == "release":
                scroller.release((numbers[0], numbers[1]), numbers[2])
            elif word == "drag":
                change = scroller.drag((numbers[0], numbers[1]), minimum, current)
            elif word == "pulse":
                change = scroller.pulse(numbers[0], minimum, current)
            else:
                sys.exit("unknown step: " + line)
            if change is not None:
                current = [current[i] + change[i] for i in range(2)]
                print(repr(current[0]), repr(current[1]))


main()

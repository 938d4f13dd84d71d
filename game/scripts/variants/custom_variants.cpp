// The custom-variant table of obj_editor (customObjects): one row per
// variant, [category, part, variant number, name, property 0, ...].
#include <cmath>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

using kit::OwnVar;

Value TableRows(const Value& table) { return bi::array_height_2d(table); }

// A row with its category, part and number (a table read from a damaged
// level file can have empty rows).
bool Complete(const Value& table, const Value& row) { return bi::array_length_2d(table, row) >= 3; }

// Columns 4 onwards of an enemy row; nothing for columns 23 and 48.
const OwnVar kEnemyColumns[] = {
    vxMax, vxMaxRun, vxMaxAir, groundAccel, groundFric, airAccel, airFric, vyMax, vyMaxFastFall, vyMaxWall,
    jumpHeight, gravNorm, gravWall, rollSpeed, slideSpeed, jumpMax, hpMax, hpRechargeSpeed, hpRechargeWait,
};
const OwnVar kEnemyCombat[] = {ppMax, ppInitial, ppRechargeSpeed, ppRechargeWait, launchResist, stunResist,
                               shieldLaunchArmor, dmgMultiplier};
const OwnVar kEnemyMoves[] = {
    uWallJump, uWallSlide, uSpotDodge, uShield, uAirDefend, uAirDash, airDefendDisables, uWaveDash,
    uNeutralAttack, uUpAttack, uSideAttack, uDownAttack, uNeutralAirAttack, uUpAirAttack, uFrontAirAttack,
    uBackAirAttack, uDownAirAttack, uUpAttackCrit, uSideAttackCrit, uDownAttackCrit, uNeutralSpecial,
    uUpSpecial, uSideSpecial, uDownSpecial, uGrab, uAirGrab, uDodge, uDiagonalDodge, ppNeutralSpecial,
    ppUpSpecial, ppSideSpecial, ppDownSpecial, grabTimeMax, aiWait, canGetPowerups, canGetItems, dropObject,
    team,
};

bool IsEnemyKind(int o) {
    return o == obj::obj_enePunch0 || o == obj::obj_enePunch1 || o == obj::obj_eneSword ||
           o == obj::obj_eneShuriken || o == obj::obj_eneBallShoot0 || o == obj::obj_enePistol;
}

bool HasCopyTable(int o) {
    return o == obj::obj_blockHit || o == obj::obj_blockHitOmni || o == obj::obj_blockDestroy ||
           o == obj::obj_blockVanish || o == obj::obj_spring || IsEnemyKind(o);
}

// Copies row[column] into the instance's variable when the row has it.
void Copy(const Value& inst, const Value& R, const Value& row, int column, OwnVar v, int width) {
    if (column < width) kit::of(inst)[v] = R.at(row, column);
}

}  // namespace

int custom_copy_kind(int base) {
    if (HasCopyTable(base)) return base;
    int category = 0;
    if (catalogue_cell(base, &category, nullptr)) {
        const int first = catalogue_object(category, 0);
        if (HasCopyTable(first)) return first;
    }
    return -1;
}

// Run as obj_editor: appends a variant of the current category with the
// defaults of the category's first part and opens the variant dialog.
ZDL_SCRIPT(new_custom_object) {
    const Value first = self[blockObjects](self[blockType], 0);
    self[inputLock] = first == obj::obj_enePunch0 ? 5 : 4;
    self[newCustom] = true;
    self[currentCustom] = truthy(bi::is_array(self[customObjects])) ? TableRows(self[customObjects]) : Value(0);
    const Value r = self[currentCustom];
    self[customObjects](r, 3) = "";
    self[customObjects](r, 2) = 0;
    self[customObjects](r, 1) = 0;
    self[customObjects](r, 0) = self[blockType];
    Value n = 0;
    for (Value i = 0; i < r; i += 1) {
        if (!Complete(self[customObjects], i)) continue;
        if (self[customObjects](i, 0) == self[customObjects](r, 0) &&
            self[customObjects](i, 1) == self[customObjects](r, 1) && self[customObjects](i, 2) >= n)
            n = self[customObjects](i, 2) + 1;
    }
    self[customObjects](r, 2) = n;
    self[customObjects](r, 3) =
        Value("Custom ") + self[blockNames](self[blockType], self[customObjects](r, 1)) + " " + bi::string(n + 1);
    const Value count = default_stats(first, 99);
    for (Value k = count - 1; k >= 0; k -= 1) self[customObjects](r, k + 4) = default_stats(first, k);
    return 0;
}

// Run as obj_editor. No arguments: the row of the variant chosen in the
// object list; (category, part, number): the row of that variant. -1 when
// no row matches.
ZDL_SCRIPT(get_custom_index) {
    const Value table = self[customObjects];
    const Value rows = TableRows(table);
    if (args.count() == 0) {
        const Value target = self[blockPart] - self[objectParts][self[blockType]];
        Value n = 0;
        for (Value i = 0; i < rows; i += 1) {
            if (!Complete(table, i) || table.at(i, 0) != self[blockType]) continue;
            if (n == target) return i;
            n += 1;
        }
        return -1;
    }
    for (Value i = 0; i < rows; i += 1)
        if (Complete(table, i) && table.at(i, 0) == args[0] && table.at(i, 1) == args[1] && table.at(i, 2) == args[2]) return i;
    return -1;
}

// Run as obj_editor: the place of a variant among its category's variants,
// 0 when none matches; with number -1 the category's variant count.
ZDL_SCRIPT(get_custom_part) {
    const Value table = self[customObjects];
    const Value rows = TableRows(table);
    Value p = 0;
    for (Value i = 0; i < rows; i += 1) {
        if (!Complete(table, i) || table.at(i, 0) != args[0]) continue;
        if (args[2] != -1 && table.at(i, 1) == args[1] && table.at(i, 2) == args[2]) return p;
        p += 1;
    }
    return args[2] == -1 ? p : Value(0);
}

// (instance, row) copies row `row` of obj_editor's customObjects;
// (instance, row, rows) row `row` of a loaded table whose column 0 is the
// base object. A row that does not exist, or an instance that does not,
// copies nothing; a short row copies the columns it has.
ZDL_SCRIPT(set_custom_stats) {
    const Value inst = args[0];
    const Value row = args[1];
    const bool loaded = args.count() >= 3;
    const Value R = loaded ? args[2] : Value(self[customObjects]);
    const double r = row.is_number() ? row.real() : -1;
    if (!R.is_array() || !(r >= 0) || r != std::floor(r) || row >= TableRows(R)) {
        sdm(Value("set_custom_stats: no custom variant in row ") + bi::string(row));
        return 0;
    }
    if (!truthy(bi::instance_exists(inst))) {
        sdm(Value("set_custom_stats: no instance ") + bi::string(inst));
        return 0;
    }
    const int width = bi::array_length_2d(R, row).int32();
    Value base = -4;
    if (loaded) {
        base = width > 0 ? R.at(row, 0) : Value(-4);
    } else if (width > 1) {
        const Value c = R.at(row, 0), p = R.at(row, 1);
        if (c >= 0 && c < self[totalTypes] && p >= 0 && p < self[totalParts]) base = self[blockObjects](c, p);
    }
    const int kind = base.is_number() ? custom_copy_kind(base.int32()) : -1;
    if (kind == obj::obj_blockHit || kind == obj::obj_blockHitOmni) {
        Copy(inst, R, row, 4, damage, width);
        Copy(inst, R, row, 5, launchPowerBase, width);
        Copy(inst, R, row, 6, launchPower, width);
        Copy(inst, R, row, 7, stunPower, width);
        Copy(inst, R, row, 8, isSolid, width);
    } else if (kind == obj::obj_blockDestroy) {
        Copy(inst, R, row, 4, breakOnImpact, width);
        Copy(inst, R, row, 5, hp, width);
        // Play starts a breakable at hpMax.
        Copy(inst, R, row, 5, hpMax, width);
    } else if (kind == obj::obj_blockVanish) {
        Copy(inst, R, row, 4, vanished, width);
        Copy(inst, R, row, 5, touch, width);
        Copy(inst, R, row, 6, time, width);
        Copy(inst, R, row, 7, justOnce, width);
        Copy(inst, R, row, 8, respawn, width);
    } else if (kind == obj::obj_spring) {
        Copy(inst, R, row, 4, bounce, width);
    } else if (IsEnemyKind(kind)) {
        int column = 4;
        for (OwnVar v : kEnemyColumns) Copy(inst, R, row, column++, v, width);
        column = 24;  // column 23 has no variable
        for (OwnVar v : kEnemyCombat) Copy(inst, R, row, column++, v, width);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) {
                const int c = 32 + i * 3 + j;
                if (c < width) kit::of(inst)[playerColors](i, j) = R.at(row, c);
            }
        Copy(inst, R, row, 47, trailAlways, width);
        column = 49;  // column 48 has no variable
        for (OwnVar v : kEnemyMoves) Copy(inst, R, row, column++, v, width);
    }
    return 0;
}

}  // namespace game

// Masked sprite: the sprite's own picture, cut out by a second (mask) texture whose
// coordinates come per vertex from a_texCoord2.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec2 a_texCoord2;

uniform mat4 u_MVPMatrix;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_maskCoord;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_maskCoord = a_texCoord2;
}
